/*
 * Maps declared column types and the driver's field kinds to Oracle kinds and back, and decides
 * which conversions between kinds are implicit. kindOfDeclType and kindOfField lead into Kind,
 * fieldKindOf leads out of it, and implicitConversion rests on isTextOrUnknown. The functions keep
 * no state.
 */
#include "Kind.h"

namespace db::oracle {

Kind kindOfDeclType(const QString& declType)
{
    // Trimmed and in upper case, ' varchar2(60) ' becomes VARCHAR2(60), whose CHAR makes it Text
    // below.
    const QString t = declType.trimmed().toUpper();
    if (t.isEmpty())
        return Kind::Unknown;
    if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return Kind::Date;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB"))
        || t.startsWith(QLatin1String("LONG")))
        return Kind::Text;
    if (t.contains(QLatin1String("BLOB")) || t.startsWith(QLatin1String("RAW")))
        return Kind::Blob;
    // INT may stand anywhere, so that BIGINT counts as a number; the other names here must begin
    // the type.
    if (t.startsWith(QLatin1String("NUM")) || t.contains(QLatin1String("INT")) || t.startsWith(QLatin1String("DEC"))
        || t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("REAL"))
        || t.startsWith(QLatin1String("DOUBLE")))
        return Kind::Number;
    return Kind::Unknown;
}

Kind kindOfField(FieldKind k)
{
    switch (k) {
    case FieldKind::Text: return Kind::Text;
    case FieldKind::Float:
    case FieldKind::Integer: return Kind::Number;
    case FieldKind::DateTime: return Kind::Date;
    case FieldKind::Blob: return Kind::Blob;
    case FieldKind::Unknown: break;
    }
    return Kind::Unknown;
}

FieldKind fieldKindOf(Kind k)
{
    switch (k) {
    case Kind::Null:       // Oracle types a bare NULL column as VARCHAR2
    case Kind::Text: return FieldKind::Text;
    // Integer and Float fields both map to Number, so an Integer field comes back as Float after a
    // round trip.
    case Kind::Number: return FieldKind::Float;
    case Kind::Date: return FieldKind::DateTime;
    case Kind::Blob: return FieldKind::Blob;
    case Kind::Unknown: break;
    }
    return FieldKind::Unknown;
}

std::optional<Conversion> implicitConversion(Kind from, Kind to)
{
    // An Unknown source is treated as text, while an Unknown target, a Null source or two equal
    // kinds give no conversion.
    if (to == Kind::Number && isTextOrUnknown(from))
        return Conversion::TextToNumber;
    if (to == Kind::Date && isTextOrUnknown(from))
        return Conversion::TextToDate;
    if (to == Kind::Text && from == Kind::Number)
        return Conversion::NumberToText;
    if (to == Kind::Text && from == Kind::Date)
        return Conversion::DateToText;
    return std::nullopt;
}

bool isConcrete(Kind k)
{
    return k != Kind::Null && k != Kind::Unknown;
}

bool isNumberOrDate(Kind k)
{
    return k == Kind::Number || k == Kind::Date;
}

bool isTextOrUnknown(Kind k)
{
    return k == Kind::Text || k == Kind::Unknown;
}

} // namespace db::oracle
