#include "DecimalSum.h"

#include <cmath>

namespace report {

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
    case QMetaType::Float: {
        // Long double keeps the product exact enough to round to the nearest
        // millionth for any amount below 10^12.
        const long double scaled = static_cast<long double>(value.toDouble()) * 1000000.0L;
        if (std::isfinite(static_cast<double>(scaled)))
            units_ += static_cast<__int128>(std::llroundl(scaled));
        return;
    }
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
