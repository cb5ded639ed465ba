#include "Variant.h"

#include "DateTime.h"
#include "Error.h"

#include <cmath>

namespace db {

Variant Variant::null() { return Variant(VarType::Null, std::monostate{}); }
// Every integer kind is widened to the one int64_t alternative; only the tag remembers the
// original width.
Variant Variant::fromInt16(int16_t v) { return Variant(VarType::Int16, int64_t{v}); }
Variant Variant::fromInt32(int32_t v) { return Variant(VarType::Int32, int64_t{v}); }
Variant Variant::fromUInt8(uint8_t v) { return Variant(VarType::UInt8, int64_t{v}); }
Variant Variant::fromInt64(int64_t v) { return Variant(VarType::Int64, v); }
Variant Variant::fromSingle(float v) { return Variant(VarType::Single, double{v}); }
Variant Variant::fromDouble(double v) { return Variant(VarType::Double, v); }
Variant Variant::fromCurrency(double v)
{
    // Held as ten-thousandths: 1.23456 becomes 12345.6, is rounded to 12346 and reads back as
    // 1.2346. The scaled amount must fit in an int64_t.
    return Variant(VarType::Currency, static_cast<int64_t>(std::llround(v * 10000.0)));
}
Variant Variant::fromDateTime(double days) { return Variant(VarType::DateTime, days); }
Variant Variant::fromAnsiString(const QString& v) { return Variant(VarType::AnsiString, v); }
Variant Variant::fromString(const QString& v) { return Variant(VarType::UnicodeString, v); }
Variant Variant::fromBool(bool v) { return Variant(VarType::Boolean, v); }
Variant Variant::fromBytes(const QByteArray& v) { return Variant(VarType::Bytes, v); }

QByteArray Variant::toBytes() const
{
    return type_ == VarType::Bytes ? std::get<QByteArray>(value_) : QByteArray();
}

bool Variant::isNumeric() const
{
    switch (type_) {
    case VarType::Int16:
    case VarType::Int32:
    case VarType::UInt8:
    case VarType::Int64:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        return true;
    default:
        return false;
    }
}

namespace {

double parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double v = trimmed.toDouble(&ok);
    // A single comma with no point is taken as the decimal separator, so "12,5" gives 12.5 and
    // "1,234" gives 1.234, while "1.234,5" is refused. An empty text fails both attempts and
    // throws, unlike Null, which reads as 0.
    if (!ok && trimmed.count(QLatin1Char(',')) == 1 && !trimmed.contains(QLatin1Char('.')))
        v = QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    return v;
}

} // namespace

double Variant::toDouble() const
{
    switch (type_) {
    case VarType::Empty:
    case VarType::Null:
        return 0.0;
    case VarType::Currency:
        return static_cast<double>(std::get<int64_t>(value_)) / 10000.0;
    case VarType::Single:
    case VarType::Double:
    case VarType::DateTime:
        return std::get<double>(value_);
    case VarType::Boolean:
        // True counts as -1, so toInt64 gives -1 for it as well.
        return std::get<bool>(value_) ? -1.0 : 0.0;
    case VarType::Bytes:
        throw Error(QStringLiteral("Dado binário não é um valor numérico"));
    case VarType::AnsiString:
    case VarType::UnicodeString:
        return parseNumber(std::get<QString>(value_));
    default:
        // Only the integer kinds get here; a new kind with other storage needs its own case above.
        return static_cast<double>(std::get<int64_t>(value_));
    }
}

int64_t Variant::toInt64() const
{
    switch (type_) {
    case VarType::Int16:
    case VarType::Int32:
    case VarType::UInt8:
    case VarType::Int64:
        // Read directly, because a double cannot hold every integer beyond 2^53.
        return std::get<int64_t>(value_);
    default:
        // Like the platform's conversions, floats round to the nearest whole.
        return static_cast<int64_t>(std::llround(toDouble()));
    }
}

bool Variant::toBool() const
{
    if (type_ == VarType::Boolean)
        return std::get<bool>(value_);
    // A text is judged by its number: "0" is false, "2" is true, and "True" throws.
    return toDouble() != 0.0;
}

double Variant::toDateTime() const
{
    return toDouble();
}

QString Variant::toString() const
{
    switch (type_) {
    case VarType::Empty:
    case VarType::Null:
        return QString();
    case VarType::AnsiString:
    case VarType::UnicodeString:
        return std::get<QString>(value_);
    case VarType::Boolean:
        return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Bytes:
        return QString::fromLatin1(std::get<QByteArray>(value_));
    case VarType::DateTime: {
        const QDateTime dt = dateTimeFromDays(std::get<double>(value_));
        // A value at exactly midnight is written as a date alone.
        return dt.time().msecsSinceStartOfDay() == 0 ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                     : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        // Seven digits hide the noise of widening a Single: 0.1f prints as 0.1, not
        // 0.100000001490116.
        return QString::number(toDouble(), 'g', type_ == VarType::Single ? 7 : 15);
    default:
        return QString::number(std::get<int64_t>(value_));
    }
}

bool Variant::operator==(const Variant& other) const
{
    // Kinds must match first: an Int32 5 differs from an Int64 5, and Null differs from Empty,
    // though two Nulls are equal.
    return type_ == other.type_ && value_ == other.value_;
}

const char* typeName(VarType t)
{
    switch (t) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Int16: return "Int16";
    case VarType::Int32: return "Int32";
    case VarType::UInt8: return "UInt8";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::DateTime: return "DateTime";
    case VarType::AnsiString: return "AnsiString";
    case VarType::UnicodeString: return "UnicodeString";
    case VarType::Boolean: return "Boolean";
    case VarType::Int64: return "Int64";
    case VarType::Bytes: return "Bytes";
    }
    // Reached only by a value outside the enumeration, since each kind returns above.
    return "?";
}

QVariant toQVariant(const Variant& v)
{
    if (v.isEmptyOrNull())
        return QVariant();
    if (v.isDateTime())
        return QVariant(dateTimeFromDays(v.toDateTime()));
    // Currency and Int64 also leave as doubles, so very large values may lose their last digits.
    if (v.isNumeric())
        return QVariant(v.toDouble());
    if (v.type() == VarType::Boolean)
        return QVariant(v.toBool());
    return QVariant(v.toString());
}

} // namespace db
