#include "platform/text/TextConversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ui;

// Brazilian settings, as the library's load step leaves them.
FormatSettings brazil()
{
    return FormatSettings{};
}

struct FloatCase {
    const char* why;
    double value;
    const char* text;
};

class FloatToText : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatToText, GeneralFormWith15Digits)
{
    EXPECT_EQ(floatToText(GetParam().value, brazil()), QString::fromUtf8(GetParam().text)) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatToText, ::testing::Values(
    FloatCase{"zero", 0.0, "0"},
    FloatCase{"whole number, no separator", 15.0, "15"},
    FloatCase{"decimal comma", 1.5, "1,5"},
    FloatCase{"negative below one keeps its leading zero", -0.5, "-0,5"},
    FloatCase{"binary noise rounds away at 15 digits", 0.1 + 0.2, "0,3"},
    FloatCase{"15 significant digits, last rounded", 2.0 / 3.0, "0,666666666666667"},
    FloatCase{"15 integer digits stay fixed", 123456789012345.0, "123456789012345"},
    FloatCase{"16 integer digits go scientific", 1e15, "1E15"},
    FloatCase{"large with a fraction of mantissa", 2.5e20, "2,5E20"},
    FloatCase{"0.00001 is the smallest fixed value", 0.00001, "0,00001"},
    FloatCase{"below 0.00001 goes scientific", 0.000001, "1E-6"},
    FloatCase{"small with a mantissa fraction", -1.5e-7, "-1,5E-7"},
    FloatCase{"rounding carries into a new digit", 9.9999999999999999, "10"}));

TEST(FloatToTextDigits, SingleCarriesSevenDigits)
{
    EXPECT_EQ(floatToText(static_cast<double>(0.1f), 7, brazil()), QStringLiteral("0,1"));
}

TEST(FloatToTextSeparator, FollowsTheSettings)
{
    FormatSettings us;
    us.decimalSeparator = QLatin1Char('.');
    EXPECT_EQ(floatToText(1234.25, us), QStringLiteral("1234.25"));
}

TEST(DateText, ShortDateAndTimeOnlyWhenNotMidnight)
{
    const FormatSettings fs = brazil();
    EXPECT_EQ(dateTimeToText(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), fs), QStringLiteral("05/03/2024"));
    EXPECT_EQ(dateTimeToText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), fs), QStringLiteral("05/03/2024 14:07:09"));
    EXPECT_EQ(dateTimeToText(QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1)), fs), QStringLiteral("31/12/1999 00:00:01"));
    EXPECT_EQ(formatDate(QDate(2024, 3, 5), QStringLiteral("d/m/yy"), fs), QStringLiteral("5/3/24"));
}

TEST(DateText, SlashIsTheDateSeparatorOfTheSettings)
{
    FormatSettings fs = brazil();
    fs.dateSeparator = QLatin1Char('-');
    EXPECT_EQ(dateToText(QDate(2024, 3, 5), fs), QStringLiteral("05-03-2024"));
}

TEST(TextToFloat, AcceptsTheDecimalSeparatorOnly)
{
    const FormatSettings fs = brazil();
    struct Case { const char* text; std::optional<double> value; };
    const Case cases[] = {
        {"15", 15.0}, {"1,5", 1.5}, {" -2,25 ", -2.25}, {",5", 0.5}, {"1,5E3", 1500.0},
        {"1.5", std::nullopt}, {"1.000,00", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt}, {"1,5x", std::nullopt}, {"E3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textToFloat(QString::fromUtf8(c.text), fs), c.value) << c.text;
}

TEST(TextToInt, WholeNumbersOnly)
{
    struct Case { const char* text; std::optional<int> value; };
    const Case cases[] = {
        {"3", 3}, {" 7 ", 7}, {"-12", -12}, {"+4", 4},
        {"", std::nullopt}, {"abc", std::nullopt}, {"3.0", std::nullopt}, {"3,0", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textToInt(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(TextToDate, DayMonthYearInTheShortDateOrder)
{
    const FormatSettings fs = brazil();
    EXPECT_EQ(textToDate(QStringLiteral("05/03/2024"), fs), QDate(2024, 3, 5));
    EXPECT_EQ(textToDate(QStringLiteral("5/3/24"), fs), QDate(2024, 3, 5));
    EXPECT_EQ(textToDate(QStringLiteral("1/1/75"), fs), QDate(1975, 1, 1));
    EXPECT_EQ(textToDate(QStringLiteral("31/02/2024"), fs), std::nullopt);
    EXPECT_EQ(textToDate(QStringLiteral("2024-03-05"), fs), std::nullopt);
    EXPECT_EQ(textToDate(QStringLiteral(""), fs), std::nullopt);
}

} // namespace
