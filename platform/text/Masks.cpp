#include "Masks.h"

#include "platform/db/Decimal.h"

#include <QDate>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ui {

namespace {

// The digits a mask rounds from: a double's 17 significant digits,
// correctly rounded (the classic FormatFloat reads a double that way).
db::Decimal digitsOf(double value)
{
    return db::Decimal::fromDouble(value, db::Decimal::kDoubleDigits);
}

db::Decimal digitsOf(const QString& decimalText)
{
    return db::Decimal::fromPlain(QStringView(decimalText).trimmed().toLatin1().toStdString());
}

// Splits at ';' outside quoted text.
std::vector<QString> sectionsOf(const QString& mask)
{
    std::vector<QString> result;
    QString current;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            result.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    result.push_back(current);
    return result;
}

// Builds a short text on the stack and makes the QString once, at its exact
// size: a report keeps hundreds of thousands of these texts.
class TextBuilder {
public:
    TextBuilder& operator+=(QChar c)
    {
        text_.append(c);
        return *this;
    }
    TextBuilder& operator+=(QLatin1Char c) { return *this += QChar(c); }
    TextBuilder& operator+=(QStringView s)
    {
        text_.append(s.data(), s.size());
        return *this;
    }
    TextBuilder& operator+=(QLatin1String s)
    {
        for (char c : s)
            text_.append(QChar(QLatin1Char(c)));
        return *this;
    }
    TextBuilder& operator+=(const std::string& digits)
    {
        return *this += QLatin1String(digits.data(), static_cast<qsizetype>(digits.size()));
    }
    QString toString() const { return QString(text_.constData(), text_.size()); }

private:
    QVarLengthArray<QChar, 64> text_;
};

// The digits of v, at least `width` of them: zeros lead.
void appendNumber(TextBuilder& out, int v, int width)
{
    if (v < 0) { // not a field of a valid date-time; kept as the plain conversions print it
        out += width > 1 ? QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')) : QString::number(v);
        return;
    }
    char buf[16];
    char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    for (qsizetype pad = width - (end - buf); pad > 0; --pad)
        out += QLatin1Char('0');
    out += QLatin1String(buf, end - buf);
}

enum class ValueKind { Null, Number, DateTime, Date, Other };

ValueKind kindOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return ValueKind::Null;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ValueKind::Number;
    case QMetaType::QDateTime:
        return ValueKind::DateTime;
    case QMetaType::QDate:
        return ValueKind::Date;
    default:
        return ValueKind::Other;
    }
}

} // namespace

// ---------------------------------------------------------------- numbers

NumberMask::NumberMask(const QString& mask) : text_(mask)
{
    if (mask.isEmpty())
        return;
    for (const QString& section : sectionsOf(mask))
        sections_.push_back(parseSection(section));
}

// The integer digits stand where the first integer placeholder is (or the
// point, when no placeholder comes before it), the fraction where the first
// decimal one is; every other character is a literal.
NumberMask::Section NumberMask::parseSection(const QString& text)
{
    Section section;
    section.empty = text.isEmpty();
    QString literal;
    auto place = [&](Piece::Kind kind) {
        if (!literal.isEmpty())
            section.pieces.push_back({Piece::Kind::Literal, literal});
        literal.clear();
        section.pieces.push_back({kind, QString()});
    };
    QChar quote;
    bool afterPoint = false;
    bool integerPlaced = false;
    bool fractionPlaced = false;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            if (!afterPoint && !integerPlaced) {
                place(Piece::Kind::Integer);
                integerPlaced = true;
            }
            afterPoint = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                if (c == QLatin1Char('0'))
                    ++section.minIntegerDigits;
                if (!integerPlaced) {
                    place(Piece::Kind::Integer);
                    integerPlaced = true;
                }
            } else {
                ++section.decimals;
                if (c == QLatin1Char('0'))
                    section.minDecimals = section.decimals;
                if (!fractionPlaced) {
                    place(Piece::Kind::Fraction);
                    fractionPlaced = true;
                }
            }
        } else if (c == QLatin1Char(',') && !afterPoint) {
            section.grouping = true; // prints nothing
        } else {
            literal += c;
        }
    }
    if (!literal.isEmpty())
        section.pieces.push_back({Piece::Kind::Literal, literal});
    return section;
}

QString NumberMask::render(const Section& section, const db::Decimal& magnitude, bool valueIsZero,
                           bool minus, const FormatSettings& fs)
{
    const db::Decimal d = magnitude.rounded(section.decimals);
    const std::string integer = d.integerDigits();
    const std::string fraction = d.fractionDigits(section.decimals);

    // Optional decimals drop their trailing zeros, except when a value other
    // than zero rounded to nothing: the platform then keeps every place.
    qsizetype fractionDigits = static_cast<qsizetype>(fraction.size());
    if (valueIsZero || !d.isZero()) {
        while (fractionDigits > section.minDecimals && fraction[size_t(fractionDigits - 1)] == '0')
            --fractionDigits;
    }

    TextBuilder out;
    if (minus)
        out += QLatin1Char('-');
    for (const Piece& piece : section.pieces) {
        switch (piece.kind) {
        case Piece::Kind::Literal:
            out += piece.literal;
            break;
        case Piece::Kind::Integer: {
            const auto digits = static_cast<qsizetype>(integer.size());
            const qsizetype padding = std::max<qsizetype>(0, section.minIntegerDigits - digits);
            const qsizetype count = padding + digits;
            for (qsizetype i = 0; i < count; ++i) {
                if (section.grouping && i > 0 && (count - i) % 3 == 0)
                    out += fs.thousandSeparator;
                out += QLatin1Char(i < padding ? '0' : integer[size_t(i - padding)]);
            }
            break;
        }
        case Piece::Kind::Fraction:
            if (fractionDigits > 0) {
                out += fs.decimalSeparator;
                out += QLatin1String(fraction.data(), fractionDigits);
            }
            break;
        }
    }
    return out.toString();
}

QString NumberMask::formatDigits(const db::Decimal& value, const FormatSettings& fs) const
{
    const bool zero = value.isZero();
    if (value.negative && sections_.size() >= 2 && !sections_[1].empty)
        return render(sections_[1], value, zero, false, fs);
    if (zero && sections_.size() >= 3 && !sections_[2].empty)
        return render(sections_[2], value, zero, false, fs);
    return render(sections_[0], value, zero, value.negative, fs);
}

QString NumberMask::format(double value, const FormatSettings& settings) const
{
    if (!std::isfinite(value) || sections_.empty())
        return floatToStr(value, settings);
    return formatDigits(digitsOf(value), settings);
}

QString NumberMask::formatDecimal(const QString& decimalText, const FormatSettings& settings) const
{
    const db::Decimal d = digitsOf(decimalText);
    if (!sections_.empty())
        return formatDigits(d, settings);
    // No mask: every digit the text has, none it does not need.
    const std::string integer = d.integerDigits();
    const std::string fraction = d.fractionDigits(static_cast<int>(d.digits.size()) - d.pointPos);
    TextBuilder text;
    if (d.negative)
        text += QLatin1Char('-');
    if (integer.empty())
        text += QLatin1Char('0');
    text += integer;
    if (!fraction.empty()) {
        text += settings.decimalSeparator;
        text += fraction;
    }
    return text.toString();
}

QString floatToStr(double value, const FormatSettings& settings)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // printf's "%.15G", which std::to_chars gives exactly (in lower case).
    char buf[40];
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
    QString text;
    text.reserve(end - buf);
    for (const char* p = buf; p < end; ++p) {
        if (*p == '.')
            text += settings.decimalSeparator;
        else
            text += QLatin1Char(*p == 'e' ? 'E' : *p);
    }
    return text;
}

QString formatFloat(const QString& mask, double value, const FormatSettings& settings)
{
    return NumberMask(mask).format(value, settings);
}

QString formatDecimal(const QString& mask, const QString& decimalText, const FormatSettings& settings)
{
    return NumberMask(mask).formatDecimal(decimalText, settings);
}

// -------------------------------------------------------------- date-times

DateTimeMask::DateTimeMask(const QString& mask) : text_(mask)
{
    using Kind = Piece::Kind;
    QString literal;
    auto add = [&](Kind kind, int width) {
        if (!literal.isEmpty())
            pieces_.push_back({Kind::Literal, 1, literal});
        literal.clear();
        pieces_.push_back({kind, width, QString()});
    };
    bool afterHour = false; // m and mm right after an hour are minutes
    int i = 0;
    const int n = static_cast<int>(mask.size());
    auto runOf = [&](QChar c) {
        int k = i;
        while (k < n && mask[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = mask[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = static_cast<int>(mask.indexOf(c, i + 1));
            const int stop = end < 0 ? n : end;
            literal += QStringView(mask).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lower == QLatin1Char('d')) {
            const int len = runOf(lower);
            if (len >= 5)
                add(Kind::ShortDate, 1);
            else
                add(Kind::Day, len >= 2 ? 2 : 1);
            i += len;
        } else if (lower == QLatin1Char('m')) {
            const int len = std::min(runOf(lower), 2);
            add(afterHour ? Kind::Minute : Kind::Month, len);
            afterHour = false;
            i += len;
        } else if (lower == QLatin1Char('y')) {
            const int len = runOf(lower);
            add(Kind::Year, len <= 2 ? 2 : 4);
            i += len;
        } else if (lower == QLatin1Char('h')) {
            const int len = std::min(runOf(lower), 2);
            add(Kind::Hour, len);
            afterHour = true;
            i += len;
        } else if (lower == QLatin1Char('n')) {
            const int len = std::min(runOf(lower), 2);
            add(Kind::Minute, len);
            afterHour = false;
            i += len;
        } else if (lower == QLatin1Char('s')) {
            const int len = std::min(runOf(lower), 2);
            add(Kind::Second, len);
            i += len;
        } else if (lower == QLatin1Char('z')) {
            const int len = runOf(lower);
            add(Kind::Millisecond, len >= 3 ? 3 : 1);
            i += len;
        } else if (lower == QLatin1Char('c')) {
            add(Kind::DateAndTime, 1);
            ++i;
        } else if (c == QLatin1Char('/')) {
            add(Kind::DateSeparator, 1);
            ++i;
        } else {
            literal += c;
            ++i;
        }
    }
    if (!literal.isEmpty())
        pieces_.push_back({Kind::Literal, 1, literal});
}

QString DateTimeMask::format(const QDateTime& value, const FormatSettings& fs) const
{
    const QDate date = value.date();
    const QTime time = value.time();
    TextBuilder out;
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
        case Piece::Kind::Literal:
            out += piece.literal;
            break;
        case Piece::Kind::DateSeparator:
            out += fs.dateSeparator;
            break;
        case Piece::Kind::Day:
            appendNumber(out, date.day(), piece.width);
            break;
        case Piece::Kind::Month:
            appendNumber(out, date.month(), piece.width);
            break;
        case Piece::Kind::Year:
            appendNumber(out, piece.width == 2 ? date.year() % 100 : date.year(), piece.width);
            break;
        case Piece::Kind::Hour:
            appendNumber(out, time.hour(), piece.width);
            break;
        case Piece::Kind::Minute:
            appendNumber(out, time.minute(), piece.width);
            break;
        case Piece::Kind::Second:
            appendNumber(out, time.second(), piece.width);
            break;
        case Piece::Kind::Millisecond:
            appendNumber(out, time.msec(), piece.width);
            break;
        case Piece::Kind::ShortDate:
            out += formatDateTime(fs.shortDateFormat, value, fs);
            break;
        case Piece::Kind::DateAndTime:
            out += formatDateTime(fs.shortDateFormat, value, fs);
            if (time != QTime(0, 0)) {
                out += QLatin1Char(' ');
                out += formatDateTime(fs.longTimeFormat, value, fs);
            }
            break;
        }
    }
    return out.toString();
}

QString formatDateTime(const QString& mask, const QDateTime& value, const FormatSettings& fs)
{
    return DateTimeMask(mask).format(value, fs);
}

// ------------------------------------------------------------ any value

QString plainText(const QVariant& value, const FormatSettings& settings)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToStr(value.toDouble(), settings);
    case QMetaType::QDateTime:
        return formatDateTime(QStringLiteral("c"), value.toDateTime(), settings);
    case QMetaType::QDate:
        return formatDateTime(settings.shortDateFormat, value.toDate().startOfDay(), settings);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::LongLong: // what toString() gives, without the converter's lookup
        return QString::number(value.toLongLong());
    case QMetaType::Int:
        return QString::number(value.toInt());
    default:
        return value.toString();
    }
}

QString DisplayMask::format(const QVariant& value, const FormatSettings& settings) const
{
    const ValueKind kind = kindOf(value);
    if (kind == ValueKind::Null)
        return QString();
    if (text().isEmpty())
        return plainText(value, settings);
    switch (kind) {
    case ValueKind::Number:
        return number_.format(value.toDouble(), settings);
    case ValueKind::DateTime:
        return dateTime_.format(value.toDateTime(), settings);
    case ValueKind::Date:
        return dateTime_.format(value.toDate().startOfDay(), settings);
    default:
        return plainText(value, settings);
    }
}

QString formatValue(const QString& mask, const QVariant& value, const FormatSettings& settings)
{
    switch (kindOf(value)) {
    case ValueKind::Null:
        return QString();
    case ValueKind::Number:
        return mask.isEmpty() ? plainText(value, settings) : formatFloat(mask, value.toDouble(), settings);
    case ValueKind::DateTime:
        return mask.isEmpty() ? plainText(value, settings) : formatDateTime(mask, value.toDateTime(), settings);
    case ValueKind::Date:
        return mask.isEmpty() ? plainText(value, settings)
                              : formatDateTime(mask, value.toDate().startOfDay(), settings);
    default:
        return plainText(value, settings);
    }
}

} // namespace ui
