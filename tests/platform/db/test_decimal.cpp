// The decimal digits every rounding of the system works on.

#include "platform/db/Decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes the sign from the negative flag alone, so a zero that kept its flag would print as
// "-0.00" and fail the cases that expect "0.00". Places must not be negative here.
std::string plain(const db::Decimal& d, int places)
{
    std::string integer = d.integerDigits();
    // A value below one may have no integer digits: 0.005 rounded to 2 places needs this zero to
    // read "0.01".
    if (integer.empty())
        integer = "0";
    return (d.negative ? "-" : "") + integer + (places > 0 ? "." + d.fractionDigits(places) : "");
}

TEST(Decimal, RoundsHalfAwayFromZeroOnTheDecimalDigits)
{
    struct Case {
        const char* why;
        double value;
        int places;
        const char* rounded;
        const char* truncated;
    };
    const Case cases[] = {
        {"binary 1.005 is below the half, its decimal reading is not", 1.005, 2, "1.01", "1.00"},
        {"negative halves go away from zero", -2.5, 0, "-3", "-2"},
        {"a carry through every digit adds a place", 999.995, 2, "1000.00", "999.99"},
        {"tens", 1250, -2, "1300", "1200"},
        {"below the first kept place rounds to zero, without a sign", -0.004, 2, "0.00", "0.00"},
        {"exactly at the first kept place", 0.005, 2, "0.01", "0.00"},
    };
    for (const Case& c : cases) {
        const db::Decimal d = db::Decimal::fromDouble(c.value);
        // Negative places round left of the point but print no fraction, hence the max: 1250 at -2
        // gives "1300".
        EXPECT_EQ(plain(d.rounded(c.places), std::max(c.places, 0)), c.rounded) << c.why;
        EXPECT_EQ(plain(d.truncated(c.places), std::max(c.places, 0)), c.truncated) << c.why;
    }
}

TEST(Decimal, ReadsADoubleShortestOrAtAGivenNumberOfDigits)
{
    EXPECT_EQ(db::Decimal::fromDouble(0.1 + 0.2).digits, "30000000000000004");
    // Seventeen digits of 1.005 show that the double lies below the half.
    const db::Decimal seventeen = db::Decimal::fromDouble(1.005, db::Decimal::kDoubleDigits);
    EXPECT_EQ(seventeen.digits, "10049999999999999");
    // The table above gets 1.01 from the same double; here the third decimal read is 4, not 5.
    EXPECT_EQ(plain(seventeen.rounded(2), 2), "1.00");
    // Outer zeros are dropped, and pointPos counts the digits before the point: 1234 with 2 is
    // 12.34.
    EXPECT_EQ(db::Decimal::fromPlain("-0012.3400").digits, "1234");
    EXPECT_EQ(db::Decimal::fromPlain("-0012.3400").pointPos, 2);
    EXPECT_TRUE(db::Decimal::fromPlain("-0.000").isZero());
    EXPECT_FALSE(db::Decimal::fromPlain("-0.000").negative);
    EXPECT_EQ(db::Decimal::fromPlain("-12.34").toDouble(), -12.34);
}

} // namespace
