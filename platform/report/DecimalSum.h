#pragma once

#include <QString>
#include <QVariant>

namespace report {

// A running total kept as a scaled integer (millionths), so that adding any
// number of cent amounts never drifts the way binary floating point does.
class DecimalSum {
public:
    static constexpr int kPlaces = 6;

    // Adds a number; a null or a non-number adds nothing. Each value is taken
    // at its decimal reading (0.285 is 0.285000, not 0.28499999...).
    void add(const QVariant& value);
    void reset() { units_ = 0; }

    // "-1234.560000"
    QString toDecimalText() const;
    double toDouble() const;

private:
    __int128 units_ = 0;
};

} // namespace report
