#pragma once

#include <QtGlobal>

#include <string>

namespace db {

// A decimal number as its decimal digits: a sign, the significant digits and
// the place of the decimal point. Every rounding of the system (the database's
// NUMBER functions, the display masks, the numeric edit box, the report's
// totals) works on these digits, never on the binary double, so that 1.005
// rounds to 1.01 everywhere, half away from zero.
struct Decimal {
    // Significant digits that tell any two doubles apart.
    static constexpr int kDoubleDigits = 17;

    bool negative = false;
    std::string digits;   // significant digits, no leading or trailing zeros; empty for zero
    int pointPos = 0;     // digits before the decimal point: 1.5 -> "15",1; 0.05 -> "5",-1

    // The shortest decimal that reads back as exactly `value`.
    static Decimal fromDouble(double value);
    // `value` rounded to `significant` significant digits.
    static Decimal fromDouble(double value, int significant);
    static Decimal fromInteger(qint64 value);
    // Plain notation: optional sign, digits, optional '.' and digits. The
    // caller has validated the text.
    static Decimal fromPlain(const std::string& text);

    bool isZero() const { return digits.empty(); }
    // Keeps `places` decimals (negative: tens, hundreds, ...) dropping the rest.
    Decimal truncated(int places) const;
    // Keeps `places` decimals, halves away from zero.
    Decimal rounded(int places) const;

    // Digits before the decimal point without leading zeros ("" when |v| < 1).
    std::string integerDigits() const;
    // Exactly `count` digits after the decimal point, zero-padded.
    std::string fractionDigits(int count) const;
    // True when there are no digits after the decimal point.
    bool isInteger() const { return static_cast<int>(digits.size()) <= pointPos || isZero(); }

    double toDouble() const;

private:
    void normalise();
};

} // namespace db
