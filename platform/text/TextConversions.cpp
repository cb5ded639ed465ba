#include "TextConversions.h"

#include <QRegularExpression>

#include <cmath>

namespace ui {

namespace {

// Runs of one letter in a pattern ("dd", "yyyy"), matched case-insensitively.
int runLength(const QString& pattern, int at)
{
    const QChar c = pattern.at(at).toLower();
    int n = 1;
    while (at + n < pattern.size() && pattern.at(at + n).toLower() == c)
        ++n;
    return n;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QString floatToText(double value, const FormatSettings& fs)
{
    return floatToText(value, 15, fs);
}

QString floatToText(double value, int digits, const FormatSettings& fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0.0)
        return QStringLiteral("0");

    // Round to the significant digits once, then read mantissa and exponent
    // from that rounding so that 9.99999999999999999 becomes 10, not 9,999...
    const QString sci = QString::number(std::fabs(value), 'e', digits - 1); // d.ddddde±xx
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    QString mantissa = sci.left(ePos);
    mantissa.remove(QLatin1Char('.'));
    const int exponent = sci.mid(ePos + 1).toInt();
    while (mantissa.size() > 1 && mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);

    QString out = value < 0 ? QStringLiteral("-") : QString();
    if (exponent >= digits || std::fabs(value) < 0.00001) {
        out += mantissa.at(0);
        if (mantissa.size() > 1)
            out += fs.decimalSeparator + mantissa.mid(1);
        out += QLatin1Char('E') + QString::number(exponent);
        return out;
    }
    if (exponent < 0) {
        out += QLatin1Char('0') + QString(fs.decimalSeparator) + QString(-exponent - 1, QLatin1Char('0')) + mantissa;
        return out;
    }
    const int intDigits = exponent + 1;
    if (mantissa.size() <= intDigits)
        return out + mantissa + QString(intDigits - mantissa.size(), QLatin1Char('0'));
    return out + mantissa.left(intDigits) + fs.decimalSeparator + mantissa.mid(intDigits);
}

QString formatDate(const QDate& date, const QString& pattern, const FormatSettings& fs)
{
    QString out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        if (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) {
            const int n = runLength(pattern, i);
            if (c == QLatin1Char('d'))
                out += n >= 2 ? twoDigits(date.day()) : QString::number(date.day());
            else if (c == QLatin1Char('m'))
                out += n >= 2 ? twoDigits(date.month()) : QString::number(date.month());
            else
                out += n <= 2 ? twoDigits(date.year() % 100) : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += n;
        } else {
            out += c == QLatin1Char('/') ? fs.dateSeparator : pattern.at(i);
            ++i;
        }
    }
    return out;
}

QString formatTime(const QTime& time, const QString& pattern)
{
    QString out;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i).toLower();
        if (c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('s')) {
            const int n = runLength(pattern, i);
            const int v = c == QLatin1Char('h') ? time.hour() : c == QLatin1Char('n') ? time.minute() : time.second();
            out += n >= 2 ? twoDigits(v) : QString::number(v);
            i += n;
        } else {
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

QString dateToText(const QDate& date, const FormatSettings& fs)
{
    return formatDate(date, fs.shortDateFormat, fs);
}

QString timeToText(const QTime& time, const FormatSettings& fs)
{
    return formatTime(time, fs.longTimeFormat);
}

QString dateTimeToText(const QDateTime& dateTime, const FormatSettings& fs)
{
    QString out = dateToText(dateTime.date(), fs);
    const QTime t = dateTime.time();
    if (t.isValid() && t.msecsSinceStartOfDay() != 0)
        out += QLatin1Char(' ') + timeToText(t, fs);
    return out;
}

std::optional<double> textToFloat(const QString& text, const FormatSettings& fs)
{
    const QString t = text.trimmed();
    const QString sep = QRegularExpression::escape(QString(fs.decimalSeparator));
    const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)?$").arg(sep));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    QString c = t;
    c.replace(fs.decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> textToInt(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QDate> textToDate(const QString& text, const FormatSettings& fs)
{
    // The order of day, month and year is the order of their letters in the
    // short date format.
    QString order;
    for (const QChar ch : fs.shortDateFormat) {
        const QChar c = ch.toLower();
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    }
    if (order.size() != 3)
        return std::nullopt;
    const QStringList parts = text.trimmed().split(fs.dateSeparator);
    if (parts.size() != 3)
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = parts.at(i).trimmed();
        bool ok = false;
        const int v = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')))
            return std::nullopt;
        if (order.at(i) == QLatin1Char('d'))
            day = v;
        else if (order.at(i) == QLatin1Char('m'))
            month = v;
        else
            year = part.size() <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace ui
