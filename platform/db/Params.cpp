#include "Params.h"

#include "Error.h"

#include <cmath>

namespace db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

QStringList parameterNames(const QString& sql)
{
    QStringList names;
    const qsizetype n = sql.size();
    QChar quote; // the open quote character, null outside literals
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            ++i; // "::" is a literal colon
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isNameChar(sql.at(end)))
            ++end;
        if (end == i + 1)
            continue;
        const QString name = sql.mid(i + 1, end - i - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
        i = end - 1;
    }
    return names;
}

void Param::setAsString(const QString& v)
{
    setValue(ParamType::Text, Variant::fromString(v));
}

void Param::setAsInteger(int32_t v)
{
    setValue(ParamType::Integer, Variant::fromInt32(v));
}

void Param::setAsFloat(double v)
{
    setValue(ParamType::Float, Variant::fromDouble(v));
}

void Param::setAsDate(double days)
{
    setValue(ParamType::Date, Variant::fromDateTime(std::trunc(days)));
}

void Param::setAsDateTime(double days)
{
    setValue(ParamType::DateTime, Variant::fromDateTime(days));
}

void Param::setValue(ParamType type, const Variant& v)
{
    type_ = type;
    value_ = v.isEmpty() ? Variant::null() : v;   // a value given as Empty is a NULL given
}

void Param::clear()
{
    value_ = Variant::null();
}

Param* Params::find(const QString& name)
{
    for (Param& p : items_) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Param& Params::byName(const QString& name)
{
    if (Param* p = find(name))
        return *p;
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

void Params::rederive(const QStringList& names)
{
    std::vector<Param> next;
    next.reserve(names.size());
    for (const QString& name : names) {
        if (Param* old = find(name))
            next.push_back(*old);
        else
            next.emplace_back(name);
    }
    items_ = std::move(next);
}

void Params::assignValues(const Params& saved)
{
    for (Param& p : items_) {
        for (const Param& s : saved.items_) {
            if (s.isAssigned() && s.name().compare(p.name(), Qt::CaseInsensitive) == 0)
                p.setValue(s.type(), s.value());
        }
    }
}

std::vector<BoundParam> Params::toBound() const
{
    std::vector<BoundParam> out;
    out.reserve(items_.size());
    for (const Param& p : items_) {
        if (p.isAssigned())
            out.push_back(BoundParam{p.name(), p.type(), p.value()});
    }
    return out;
}

} // namespace db
