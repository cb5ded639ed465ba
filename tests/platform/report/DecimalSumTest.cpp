// The report's running totals: every double is taken at its decimal reading.

#include "platform/db/Decimal.h"
#include "platform/report/DecimalSum.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The total of one value by the long way: its decimal digits rounded to six
// places, read as a number of millionths.
QString byDigits(double value)
{
    const db::Decimal rounded = db::Decimal::fromDouble(value).rounded(report::DecimalSum::kPlaces);
    std::string integer = rounded.integerDigits();
    if (integer.empty())
        integer = "0";
    const std::string text = integer + "." + rounded.fractionDigits(report::DecimalSum::kPlaces);
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    return QString::fromStdString((rounded.negative && !zero ? "-" : "") + text);
}

QString totalOf(double value)
{
    report::DecimalSum sum;
    sum.add(QVariant(value));
    return sum.toDecimalText();
}

TEST(DecimalSumTest, EachValueCountsAtItsDecimalReading)
{
    struct Case {
        const char* why;
        double value;
        const char* total;
    };
    const Case cases[] = {
        {"cents", 1234.56, "1234.560000"},
        {"binary 0.285 lies below 0.285", 0.285, "0.285000"},
        {"a sum of binary fractions reads with its long tail, rounded", 0.1 + 0.2, "0.300000"},
        {"half a millionth rounds away from zero", 0.0000005, "0.000001"},
        {"and so does a negative half", -0.0000005, "-0.000001"},
        {"seven decimals round to six", 2.6749995, "2.675000"},
        {"negative cents", -987654.32, "-987654.320000"},
        {"just below a thousand million", 999999999.999999, "999999999.999999"},
        {"past a thousand million", 12345678901.25, "12345678901.250000"},
        {"a huge amount", 1e20, "100000000000000000000.000000"},
        {"negative zero", -0.0, "0.000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(totalOf(c.value), QString::fromLatin1(c.total)) << c.why;
        EXPECT_EQ(totalOf(c.value), byDigits(c.value)) << c.why;
    }
}

TEST(DecimalSumTest, NothingAddsForWhatIsNotAFiniteNumber)
{
    report::DecimalSum sum;
    sum.add(QVariant(12.5));
    for (const QVariant& nothing : {QVariant(), QVariant(QMetaType(QMetaType::Double)), QVariant(QStringLiteral("7")),
                                    QVariant(std::numeric_limits<double>::quiet_NaN()),
                                    QVariant(std::numeric_limits<double>::infinity())})
        sum.add(nothing);
    EXPECT_EQ(sum.toDecimalText(), QStringLiteral("12.500000"));
}

// Random amounts of every size and precision total exactly as their digits
// do one by one.
TEST(DecimalSumTest, RandomAmountsTotalAsTheirDigits)
{
    QRandomGenerator random(20240611);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = int(random.bounded(9));
        const double magnitude = std::pow(10.0, random.bounded(13));
        double value = std::round(random.generateDouble() * magnitude * std::pow(10.0, decimals))
            / std::pow(10.0, decimals);
        if (random.bounded(2))
            value = -value;
        if (random.bounded(8) == 0)
            value = random.generateDouble() * magnitude; // every binary digit set
        ASSERT_EQ(totalOf(value), byDigits(value)) << std::to_string(value);
    }
}

} // namespace
