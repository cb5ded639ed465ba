#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace controls {

namespace {

// A non-negative decimal number as significant digits and the power of ten of
// the first one: digits "125", exponent 1 is 12.5.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// The 17 significant digits that identify a double, read exactly.
DecimalDigits significantDigits(double magnitude)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, 16);
    const std::string text(buffer, result.ptr);  // "d.dddddddddddddddde+XX"
    const auto e = text.find('e');
    DecimalDigits out;
    out.digits = text.substr(0, 1) + text.substr(2, e - 2);
    out.exponent = std::stoi(text.substr(e + 1));
    return out;
}

// Keeps the digits down to 10^-decimals, rounding half away from zero.
void roundToDecimals(DecimalDigits& number, int decimals)
{
    const int keep = number.exponent + decimals + 1;
    if (keep >= static_cast<int>(number.digits.size()))
        return;
    if (keep < 0) {
        number.digits.clear();
        return;
    }
    const bool roundUp = number.digits[static_cast<std::size_t>(keep)] >= '5';
    number.digits.resize(static_cast<std::size_t>(keep));
    if (!roundUp)
        return;
    for (auto it = number.digits.rbegin(); it != number.digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Every kept digit carried over (also when none was kept): one more place.
    number.digits.insert(number.digits.begin(), '1');
    ++number.exponent;
}

char digitAt(const DecimalDigits& number, int power)
{
    const int index = number.exponent - power;
    if (index < 0 || index >= static_cast<int>(number.digits.size()))
        return '0';
    return number.digits[static_cast<std::size_t>(index)];
}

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

    DecimalDigits number = significantDigits(std::fabs(value));
    roundToDecimals(number, decimals);

    QString integerPart;
    for (int power = std::max(number.exponent, 0); power >= 0; --power)
        integerPart += QLatin1Char(digitAt(number, power));
    QString fraction;
    for (int power = -1; power >= -decimals; --power)
        fraction += QLatin1Char(digitAt(number, power));

    const bool isZero = number.digits.find_first_not_of('0') == std::string::npos;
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
