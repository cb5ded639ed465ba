#include "NumberText.h"

#include "platform/db/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace controls {

namespace {

QString groupThousands(const QString& integerDigits, QChar separator)
{
    if (separator.isNull())
        return integerDigits;
    QString grouped;
    const auto count = integerDigits.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            grouped += separator;
        grouped += integerDigits[i];
    }
    return grouped;
}

QString formatted(double value, int decimals, const ui::FormatSettings& settings, bool grouped)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const db::Decimal number = db::Decimal::fromDouble(value, db::Decimal::kDoubleDigits).rounded(decimals);
    std::string integerDigits = number.integerDigits();
    if (integerDigits.empty())
        integerDigits = "0";
    const QString integerPart = QString::fromStdString(integerDigits);
    const QString fraction = QString::fromStdString(number.fractionDigits(decimals));

    const bool isZero = number.isZero();
    QString text = (value < 0 && !isZero) ? QStringLiteral("-") : QString();
    text += grouped ? groupThousands(integerPart, settings.thousandSeparator) : integerPart;
    if (decimals > 0)
        text += settings.decimalSeparator + fraction;
    return text;
}

} // namespace

double textToValue(const QString& text, QChar decimalSeparator)
{
    std::string digits = "0";
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += static_cast<char>(c.unicode());
        } else if (c == decimalSeparator && !hasSeparator) {
            digits += '.';
            hasSeparator = true;
        }
    }
    const bool anythingRead = digits.size() > 1;

    std::string number = digits;
    if (number.back() == '.')
        number += '0';
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Only a run of integer digits longer than a double's range can get
        // here (or a fraction below its smallest value, which reads as 0).
        const auto point = number.find('.');
        const auto firstNonZero = number.find_first_not_of('0');
        const bool huge = firstNonZero != std::string::npos && firstNonZero < point;
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (anythingRead && text.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

QString fixedForm(double value, int decimals, const ui::FormatSettings& settings)
{
    return formatted(value, decimals, settings, false);
}

QString numberForm(double value, int decimals, const ui::FormatSettings& settings)
{
    return formatted(value, decimals, settings, true);
}

} // namespace controls
