#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <variant>

namespace db {

// The kinds a tagged value can hold. Kinds are kept exactly as set: callers
// (key lists, text forms) decide by kind, so an Int16 never becomes an Int32.
enum class VarType {
    Empty,
    Null,
    Int16,
    Int32,
    UInt8,
    Single,
    Double,
    Currency,
    DateTime,
    AnsiString,
    UnicodeString,
    Boolean,
    Int64,
    Bytes,      // binary data (images)
};

// A tagged value as the access layer and the shared routines exchange it.
// A date-time is a db::Days (DateTime.h). Currency keeps four decimals as a scaled integer.
class Variant {
public:
    Variant() = default; // Empty

    static Variant null();
    static Variant fromInt16(int16_t v);
    static Variant fromInt32(int32_t v);
    static Variant fromUInt8(uint8_t v);
    static Variant fromInt64(int64_t v);
    static Variant fromSingle(float v);
    static Variant fromDouble(double v);
    static Variant fromCurrency(double v);          // rounded to 4 decimals
    static Variant fromDateTime(double days);
    static Variant fromAnsiString(const QString& v);
    static Variant fromString(const QString& v);    // UnicodeString
    static Variant fromBool(bool v);
    static Variant fromBytes(const QByteArray& v);

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isEmptyOrNull() const { return isEmpty() || isNull(); }
    bool isNumeric() const;   // integers, floats, currency
    bool isText() const { return type_ == VarType::AnsiString || type_ == VarType::UnicodeString; }
    bool isDateTime() const { return type_ == VarType::DateTime; }

    // Conversions. Null and Empty read as 0 / empty text. A text that is no
    // number throws db::Error when read as a number.
    double toDouble() const;
    int64_t toInt64() const;
    int32_t toInt32() const { return static_cast<int32_t>(toInt64()); }
    bool toBool() const;
    double toDateTime() const;  // days
    // Plain text form: numbers with '.' as decimal point (shortest exact form),
    // date-times as "yyyy-mm-dd hh:mm:ss". Windows format with ui::FormatSettings.
    QString toString() const;
    QByteArray toBytes() const;  // the bytes of a Bytes value, else empty

    bool operator==(const Variant& other) const;

private:
    friend class RowStore;   // stores the values compactly and makes them again
    using Storage = std::variant<std::monostate, int64_t, double, bool, QString, QByteArray>;

    Variant(VarType t, Storage s) : type_(t), value_(std::move(s)) {}

    VarType type_ = VarType::Empty;
    Storage value_;
};

const char* typeName(VarType t);

// The value as Qt holds it for display and formatting: null and empty as an
// invalid QVariant, dates as QDateTime, numbers as double, the rest as text.
QVariant toQVariant(const Variant& v);

} // namespace db
