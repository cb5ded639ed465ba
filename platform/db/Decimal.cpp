#include "Decimal.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace db {

namespace {

// Parses the scientific text of std::to_chars ("-2.5e+01") into a Decimal.
Decimal fromScientific(const char* begin, const char* end)
{
    Decimal d;
    const char* p = begin;
    if (p != end && *p == '-') {
        d.negative = true;
        ++p;
    }
    std::string mantissa;
    while (p != end && *p != 'e') {
        if (*p != '.')
            mantissa.push_back(*p);
        ++p;
    }
    int exponent = 0;
    if (p != end) {
        ++p;
        if (p != end && *p == '+')
            ++p;
        std::from_chars(p, end, exponent);
    }
    d.digits = mantissa;
    d.pointPos = exponent + 1;
    return d;
}

} // namespace

Decimal Decimal::fromDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Decimal d = fromScientific(buffer, result.ptr);
    d.normalise();
    return d;
}

Decimal Decimal::fromDouble(double value, int significant)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, std::max(0, significant - 1));
    Decimal d = fromScientific(buffer, result.ptr);
    d.normalise();
    return d;
}

Decimal Decimal::fromInteger(qint64 value)
{
    Decimal d;
    d.negative = value < 0;
    // Through the unsigned type, so that the smallest qint64 has a magnitude.
    unsigned long long magnitude = d.negative ? 0ULL - static_cast<unsigned long long>(value)
                                              : static_cast<unsigned long long>(value);
    d.digits = std::to_string(magnitude);
    d.pointPos = static_cast<int>(d.digits.size());
    d.normalise();
    return d;
}

Decimal Decimal::fromPlain(const std::string& text)
{
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        d.negative = text[i] == '-';
        ++i;
    }
    int integerCount = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.') {
            afterPoint = true;
            continue;
        }
        d.digits.push_back(text[i]);
        if (!afterPoint)
            ++integerCount;
    }
    d.pointPos = integerCount;
    d.normalise();
    return d;
}

void Decimal::normalise()
{
    const auto firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        digits.clear();
        pointPos = 0;
        negative = false;
        return;
    }
    digits.erase(0, firstNonZero);
    pointPos -= static_cast<int>(firstNonZero);
    digits.erase(digits.find_last_not_of('0') + 1);
}

Decimal Decimal::truncated(int places) const
{
    const long long keep = static_cast<long long>(pointPos) + places;
    if (keep >= static_cast<long long>(digits.size()))
        return *this;
    Decimal d = *this;
    d.digits.resize(static_cast<std::size_t>(std::max(0LL, keep)));
    d.normalise();
    return d;
}

Decimal Decimal::rounded(int places) const
{
    const long long keep = static_cast<long long>(pointPos) + places;
    if (keep >= static_cast<long long>(digits.size()))
        return *this;
    if (keep < 0)
        return Decimal{};
    Decimal d = *this;
    // The digits are exact, so a first dropped digit of 5 or more means the
    // value lies at or beyond the half: round away from zero.
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        auto i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        } else {
            ++d.digits[i - 1];
        }
    }
    d.normalise();
    return d;
}

std::string Decimal::integerDigits() const
{
    if (pointPos <= 0)
        return {};
    std::string result = digits.substr(0, static_cast<std::size_t>(std::min<int>(pointPos, static_cast<int>(digits.size()))));
    result.append(static_cast<std::size_t>(std::max(0, pointPos - static_cast<int>(digits.size()))), '0');
    return result;
}

std::string Decimal::fractionDigits(int count) const
{
    std::string result;
    result.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int k = 0; k < count; ++k) {
        const int index = pointPos + k;   // index into digits of the k-th decimal
        result.push_back(index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(index)] : '0');
    }
    return result;
}

double Decimal::toDouble() const
{
    if (isZero())
        return 0.0;
    std::string text = negative ? "-0." : "0.";
    text += digits;
    text += 'e';
    text += std::to_string(pointPos);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const double magnitude = pointPos > 0 ? HUGE_VAL : 0.0;
        return negative ? -magnitude : magnitude;
    }
    return value;
}

} // namespace db
