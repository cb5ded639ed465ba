#include "DecimalSum.h"

#include "platform/db/Decimal.h"

#include <cmath>
#include <optional>
#include <string>

namespace report {

namespace {

// The millionths of a double whose decimal reading has at most six decimals
// (every amount in cents), found without writing its digits: below 10^9 the
// double's spacing is under a millionth, so the one whole number of
// millionths that converts back to exactly the same double is its reading.
std::optional<__int128> exactMillionthsOf(double value)
{
    constexpr double kFastBelow = 1e9;
    if (!(std::fabs(value) < kFastBelow))
        return std::nullopt;
    const long long units = std::llround(value * 1e6);
    if (static_cast<double>(units) / 1e6 != value)
        return std::nullopt;
    return units;
}

// The millionths of a double at its decimal reading, rounded half away from
// zero; nothing for a value the total cannot hold.
std::optional<__int128> millionthsOf(double value)
{
    // 10^32 millionths stay well inside the accumulator's range.
    constexpr int kMaxIntegerDigits = 26;
    if (!std::isfinite(value))
        return std::nullopt;
    if (const auto exact = exactMillionthsOf(value))
        return exact;
    const db::Decimal rounded = db::Decimal::fromDouble(value).rounded(DecimalSum::kPlaces);
    const std::string integer = rounded.integerDigits();
    if (integer.size() > kMaxIntegerDigits)
        return std::nullopt;
    __int128 units = 0;
    for (const char digit : integer + rounded.fractionDigits(DecimalSum::kPlaces))
        units = units * 10 + (digit - '0');
    return rounded.negative ? -units : units;
}

} // namespace

void DecimalSum::add(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        units_ += static_cast<__int128>(value.toLongLong()) * 1000000;
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        if (const auto units = millionthsOf(value.toDouble()))
            units_ += *units;
        return;
    default:
        return;
    }
}

QString DecimalSum::toDecimalText() const
{
    const bool negative = units_ < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(units_)
                                           : static_cast<unsigned __int128>(units_);
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    if (digits.size() <= kPlaces)
        digits.prepend(QString(kPlaces + 1 - digits.size(), QLatin1Char('0')));
    digits.insert(digits.size() - kPlaces, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

double DecimalSum::toDouble() const
{
    return static_cast<double>(units_) / 1000000.0;
}

} // namespace report
