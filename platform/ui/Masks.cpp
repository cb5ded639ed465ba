#include "Masks.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <functional>
#include <cstdio>

namespace ui {
namespace {

// A number as decimal digits: integer digits without leading zeros (empty for
// zero) and fraction digits.
struct DecimalDigits {
    bool negative = false;
    QString integer;
    QString fraction;

    bool isZero() const
    {
        for (QChar c : integer + fraction)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

QString withoutLeadingZeros(QString digits)
{
    int i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

DecimalDigits fromDouble(double value)
{
    // 17 significant digits, correctly rounded: the digits the classic
    // FormatFloat rounds from.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.16e", std::fabs(value));
    const QString text = QString::fromLatin1(buf);
    const int e = text.indexOf(QLatin1Char('e'));
    const QString mantissa = text.left(e).remove(QLatin1Char('.'));
    const int pointAt = text.mid(e + 1).toInt() + 1; // digits before the point

    DecimalDigits d;
    d.negative = std::signbit(value) && value != 0.0;
    if (pointAt <= 0) {
        d.fraction = QString(-pointAt, QLatin1Char('0')) + mantissa;
    } else if (pointAt >= mantissa.size()) {
        d.integer = mantissa + QString(pointAt - mantissa.size(), QLatin1Char('0'));
    } else {
        d.integer = mantissa.left(pointAt);
        d.fraction = mantissa.mid(pointAt);
    }
    d.integer = withoutLeadingZeros(d.integer);
    return d;
}

DecimalDigits fromText(const QString& text)
{
    DecimalDigits d;
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-'))) {
        d.negative = true;
        t.remove(0, 1);
    }
    const int point = t.indexOf(QLatin1Char('.'));
    d.integer = withoutLeadingZeros(point < 0 ? t : t.left(point));
    d.fraction = point < 0 ? QString() : t.mid(point + 1);
    if (d.isZero())
        d.negative = false;
    return d;
}

// Rounds half away from zero to `places` fraction digits.
DecimalDigits rounded(DecimalDigits d, int places)
{
    if (d.fraction.size() <= places) {
        d.fraction += QString(places - d.fraction.size(), QLatin1Char('0'));
        return d;
    }
    const bool up = d.fraction[places] >= QLatin1Char('5');
    QString digits = d.integer + d.fraction.left(places);
    if (up) {
        int i = digits.size() - 1;
        while (i >= 0 && digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        }
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else
            digits.prepend(QLatin1Char('1'));
    }
    d.integer = withoutLeadingZeros(digits.left(digits.size() - places));
    d.fraction = digits.right(places);
    return d;
}

// Splits at ';' outside quoted text.
QStringList sections(const QString& mask)
{
    QStringList result;
    QString current;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            result << current;
            current.clear();
            continue;
        }
        current += c;
    }
    result << current;
    return result;
}

// What the placeholders of one section ask for.
struct SectionShape {
    int minIntegerDigits = 0;
    int decimals = 0;
    int minDecimals = 0;
    bool grouping = false;
};

SectionShape shapeOf(const QString& section)
{
    SectionShape shape;
    QChar quote;
    bool afterPoint = false;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            shape.grouping = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                if (c == QLatin1Char('0'))
                    ++shape.minIntegerDigits;
            } else {
                ++shape.decimals;
                if (c == QLatin1Char('0'))
                    shape.minDecimals = shape.decimals;
            }
        }
    }
    return shape;
}

QString grouped(const QString& digits, QChar separator)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

// Renders |d| through one section: the integer digits stand where the first
// integer placeholder is, the fraction where the first decimal one is, and
// the remaining characters are literals.
QString renderSection(const QString& section, const DecimalDigits& value, bool valueIsZero,
                      const FormatSettings& fs)
{
    const SectionShape shape = shapeOf(section);
    DecimalDigits d = rounded(value, shape.decimals);

    QString integer = d.integer;
    if (integer.size() < shape.minIntegerDigits)
        integer.prepend(QString(shape.minIntegerDigits - integer.size(), QLatin1Char('0')));
    if (shape.grouping)
        integer = grouped(integer, fs.thousandSeparator);

    // Optional decimals drop their trailing zeros, except when a value other
    // than zero rounded to nothing: the platform then keeps every place.
    QString fraction = d.fraction;
    if (valueIsZero || !d.isZero()) {
        while (fraction.size() > shape.minDecimals && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    }

    QString out;
    QChar quote;
    bool afterPoint = false;
    bool integerDone = false;
    bool fractionDone = false;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('.')) {
            if (!afterPoint && !integerDone) {
                out += integer;
                integerDone = true;
            }
            afterPoint = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint && !integerDone) {
                out += integer;
                integerDone = true;
            } else if (afterPoint && !fractionDone) {
                if (!fraction.isEmpty())
                    out += fs.decimalSeparator + fraction;
                fractionDone = true;
            }
        } else if (c == QLatin1Char(',') && !afterPoint) {
            // grouping switch, prints nothing
        } else {
            out += c;
        }
    }
    return out;
}

QString formatDigits(const QString& mask, const DecimalDigits& value, const FormatSettings& fs,
                     const std::function<QString()>& general)
{
    if (mask.isEmpty())
        return general();
    const QStringList parts = sections(mask);
    const bool zero = value.isZero();
    DecimalDigits magnitude = value;
    magnitude.negative = false;

    if (value.negative && parts.size() >= 2 && !parts[1].isEmpty())
        return renderSection(parts[1], magnitude, zero, fs);
    if (zero && parts.size() >= 3 && !parts[2].isEmpty())
        return renderSection(parts[2], magnitude, zero, fs);
    const QString text = renderSection(parts[0], magnitude, zero, fs);
    return value.negative ? QLatin1Char('-') + text : text;
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

QString floatToStr(double value, const FormatSettings& settings)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    QString text = QString::fromLatin1(buf);
    text.replace(QLatin1Char('.'), settings.decimalSeparator);
    return text;
}

QString formatFloat(const QString& mask, double value, const FormatSettings& settings)
{
    if (!std::isfinite(value))
        return floatToStr(value, settings);
    return formatDigits(mask, fromDouble(value), settings,
                        [&] { return floatToStr(value, settings); });
}

QString formatDecimal(const QString& mask, const QString& decimalText, const FormatSettings& settings)
{
    const DecimalDigits d = fromText(decimalText);
    return formatDigits(mask, d, settings, [&] {
        QString text = d.integer.isEmpty() ? QStringLiteral("0") : d.integer;
        QString fraction = d.fraction;
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (!fraction.isEmpty())
            text += settings.decimalSeparator + fraction;
        return d.negative ? QLatin1Char('-') + text : text;
    });
}

QString formatDateTime(const QString& mask, const QDateTime& value, const FormatSettings& fs)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    const int n = mask.size();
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
            const int end = mask.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            out += mask.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lower == QLatin1Char('d')) {
            const int len = runOf(lower);
            if (len >= 5)
                out += formatDateTime(fs.shortDateFormat, value, fs);
            else
                out += len >= 2 ? twoDigits(date.day()) : QString::number(date.day());
            i += len;
        } else if (lower == QLatin1Char('m')) {
            const int len = std::min(runOf(lower), 2);
            const int v = afterHour ? time.minute() : date.month();
            out += len == 2 ? twoDigits(v) : QString::number(v);
            afterHour = false;
            i += len;
        } else if (lower == QLatin1Char('y')) {
            const int len = runOf(lower);
            out += len <= 2 ? twoDigits(date.year() % 100)
                            : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += len;
        } else if (lower == QLatin1Char('h')) {
            const int len = std::min(runOf(lower), 2);
            out += len == 2 ? twoDigits(time.hour()) : QString::number(time.hour());
            afterHour = true;
            i += len;
        } else if (lower == QLatin1Char('n')) {
            const int len = std::min(runOf(lower), 2);
            out += len == 2 ? twoDigits(time.minute()) : QString::number(time.minute());
            afterHour = false;
            i += len;
        } else if (lower == QLatin1Char('s')) {
            const int len = std::min(runOf(lower), 2);
            out += len == 2 ? twoDigits(time.second()) : QString::number(time.second());
            i += len;
        } else if (lower == QLatin1Char('z')) {
            const int len = runOf(lower);
            out += len >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                            : QString::number(time.msec());
            i += len;
        } else if (lower == QLatin1Char('c')) {
            out += formatDateTime(fs.shortDateFormat, value, fs);
            if (time != QTime(0, 0))
                out += QLatin1Char(' ') + formatDateTime(fs.longTimeFormat, value, fs);
            ++i;
        } else if (c == QLatin1Char('/')) {
            out += fs.dateSeparator;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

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
    default:
        return value.toString();
    }
}

QString formatValue(const QString& mask, const QVariant& value, const FormatSettings& settings)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (mask.isEmpty())
        return plainText(value, settings);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return formatFloat(mask, value.toDouble(), settings);
    case QMetaType::QDateTime:
        return formatDateTime(mask, value.toDateTime(), settings);
    case QMetaType::QDate:
        return formatDateTime(mask, value.toDate().startOfDay(), settings);
    default:
        return plainText(value, settings);
    }
}

} // namespace ui
