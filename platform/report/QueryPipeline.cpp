/*
 * Presents the current row of a database query to the report as QVariant values. The cursor calls
 * go straight to the query and, while it is closed, do nothing or answer as for an empty set.
 * Reading a value first needs a current row, then finds the field through a cache of places, and
 * last converts the database variant to a plain Qt type.
 */
#include "QueryPipeline.h"

#include "Error.h"

#include "platform/db/DateTime.h"
#include "platform/db/Query.h"

#include <cmath>

namespace report {
namespace {

// Dates travel as wall-clock values with no zone; a UTC QDateTime keeps
// them so (no daylight-saving gaps) and reads back without the cost of local
// time conversions.
QVariant wallClock(double days)
{
    constexpr qint64 kMsPerDay = 86400000;
    const double whole = std::trunc(days);
    // The fraction counts forward from midnight even for negative days: -1.25 is 06:00 on day -1.
    qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    QDate date = db::dateFromDays(whole);
    // Rounding can reach a full 86400000 ms, which QTime cannot hold; the carry moves away from
    // zero, so -1.9999999999 becomes midnight of day -2.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        date = date.addDays(days < 0 ? -1 : 1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

QVariant pipelineValue(const db::Variant& v)
{
    switch (v.type()) {
    case db::VarType::Empty:
    case db::VarType::Null:
        return QVariant();
    case db::VarType::Int16:
    case db::VarType::Int32:
    case db::VarType::UInt8:
    case db::VarType::Int64:
        return QVariant(qlonglong(v.toInt64()));
    case db::VarType::Single:
    case db::VarType::Double:
    case db::VarType::Currency:
        return QVariant(v.toDouble());
    case db::VarType::DateTime:
        return wallClock(v.toDateTime());
    case db::VarType::Boolean:
        return QVariant(v.toBool());
    case db::VarType::AnsiString:
    case db::VarType::UnicodeString:
        return QVariant(v.toString());
    case db::VarType::Bytes:
        return QVariant(v.toBytes());
    }
    return QVariant();
}

} // namespace

void QueryPipeline::first()
{
    if (query_.active())
        query_.first();
}

void QueryPipeline::next()
{
    if (query_.active())
        query_.next();
}

bool QueryPipeline::eof() const
{
    return !query_.active() || query_.isEmpty() || query_.eof();
}

int QueryPipeline::position() const
{
    // The -1 of a closed query can go back to moveTo, which ignores negative positions.
    return query_.active() ? query_.recNo() : -1;
}

void QueryPipeline::moveTo(int position)
{
    if (query_.active() && position >= 0)
        query_.moveTo(position);
}

int QueryPipeline::recordCount() const
{
    return query_.active() ? query_.recordCount() : 0;
}

db::Field* QueryPipeline::field(const QString& name) const
{
    // The index is checked against the field count first, as a reopened query may have fewer
    // columns; a stale place is overwritten below.
    if (const auto it = places_.constFind(name); it != places_.constEnd() && it->index < query_.fieldCount()) {
        db::Field& f = query_.field(it->index);
        if (f.fieldName() == it->fieldName)
            return &f;
    }
    db::Field* f = query_.findField(name);
    if (f)
        places_.insert(name, Place{f->index(), f->fieldName()});
    return f;
}

QVariant QueryPipeline::value(const QString& field) const
{
    // Without a current row even an unknown field name gives an invalid QVariant, not an error.
    if (!query_.active() || eof())
        return QVariant();
    db::Field* f = this->field(field);
    if (!f)
        throw Error(QStringLiteral("Campo %1 não encontrado").arg(field));
    return pipelineValue(f->value());
}

} // namespace report
