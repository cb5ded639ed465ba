#include "controls/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

ui::FormatSettings brazilian()
{
    ui::FormatSettings settings;
    settings.decimalSeparator = QLatin1Char(',');
    settings.thousandSeparator = QLatin1Char('.');
    return settings;
}

struct ReadCase {
    const char* why;
    const char* text;
    char separator;
    double expected;
};

class TextToValueTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextToValueTest, ReadsDigitsAndTheFirstSeparator)
{
    const ReadCase& c = GetParam();
    EXPECT_DOUBLE_EQ(controls::textToValue(QString::fromUtf8(c.text), QLatin1Char(c.separator)),
                     c.expected)
        << c.why << ": \"" << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToValueTest,
    ::testing::Values(
        ReadCase{"thousands separators are skipped", "1.234,56", ',', 1234.56},
        ReadCase{"a leading minus negates", "-12,5", ',', -12.5},
        ReadCase{"an empty text is 0", "", ',', 0},
        ReadCase{"a lone minus is 0", "-", ',', 0},
        ReadCase{"a second separator is skipped", "3,1,4", ',', 3.14},
        ReadCase{"letters only read as 0", "abc", ',', 0},
        ReadCase{"letters between digits are skipped", "12a3", ',', 123},
        ReadCase{"a minus not in front does not negate", "5-", ',', 5},
        ReadCase{"a leading separator reads as a fraction", ",5", ',', 0.5},
        ReadCase{"a trailing separator adds nothing", "-7,", ',', -7},
        ReadCase{"with '.' as separator the comma is skipped", "1,234.5", '.', 1234.5},
        ReadCase{"with '.' as separator a comma is not the point", "2,5", '.', 25}));

TEST(TextToValue, OverlongDigitRunsReadAsInfinityOrZeroNeverFail)
{
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    EXPECT_EQ(controls::textToValue(huge, QLatin1Char(',')), std::numeric_limits<double>::infinity());
    const QString tiny = QStringLiteral("0,") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
    EXPECT_EQ(controls::textToValue(tiny, QLatin1Char(',')), 0.0);
}

struct FormCase {
    const char* why;
    double value;
    int decimals;
    const char* fixed;
    const char* number;
};

class FormsTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormsTest, FixedAndNumberForms)
{
    const FormCase& c = GetParam();
    const ui::FormatSettings settings = brazilian();
    EXPECT_EQ(controls::fixedForm(c.value, c.decimals, settings).toStdString(), c.fixed) << c.why;
    EXPECT_EQ(controls::numberForm(c.value, c.decimals, settings).toStdString(), c.number) << c.why;
}

// Expected texts worked out by hand from the decimal expansion of each double.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormsTest,
    ::testing::Values(
        FormCase{"grouping in threes", 1234567.5, 2, "1234567,50", "1.234.567,50"},
        FormCase{"small value, no group", 1.23, 2, "1,23", "1,23"},
        FormCase{"negative", -1234, 2, "-1234,00", "-1.234,00"},
        FormCase{"zero", 0, 2, "0,00", "0,00"},
        FormCase{"no decimals, no separator", 5, 0, "5", "5"},
        FormCase{"exact half rounds away from zero", 2.5, 0, "3", "3"},
        FormCase{"negative half rounds away from zero", -2.5, 0, "-3", "-3"},
        FormCase{"0.125 is exact in binary: half away", 0.125, 2, "0,13", "0,13"},
        FormCase{"1.005 is 1.00499999... in binary", 1.005, 2, "1,00", "1,00"},
        FormCase{"carry through nines", 0.999, 2, "1,00", "1,00"},
        FormCase{"carry opens a new group", 999.5, 0, "1000", "1.000"},
        FormCase{"rounding to zero drops the sign", -0.001, 2, "0,00", "0,00"},
        FormCase{"far below the last decimal", 1e-20, 2, "0,00", "0,00"},
        FormCase{"half of the last decimal from below", 0.4, 0, "0", "0"},
        FormCase{"more decimals than given", 1.5, 3, "1,500", "1,500"},
        FormCase{"17 significant digits, then zeros", 123456789012345678.0, 0,
                 "123456789012345680", "123.456.789.012.345.680"},
        FormCase{"page number", 12, 0, "12", "12"}));

TEST(Forms, FollowTheSettingsSeparators)
{
    ui::FormatSettings settings;
    settings.decimalSeparator = QLatin1Char('.');
    settings.thousandSeparator = QLatin1Char(',');
    EXPECT_EQ(controls::numberForm(1234567.5, 2, settings), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(controls::fixedForm(1234567.5, 2, settings), QStringLiteral("1234567.50"));

    settings.thousandSeparator = QChar();  // unset: no grouping
    EXPECT_EQ(controls::numberForm(1234567.5, 2, settings), QStringLiteral("1234567.50"));
}

TEST(Forms, NonFiniteValuesHaveNames)
{
    const ui::FormatSettings settings = brazilian();
    EXPECT_EQ(controls::fixedForm(std::numeric_limits<double>::infinity(), 2, settings),
              QStringLiteral("INF"));
    EXPECT_EQ(controls::fixedForm(-std::numeric_limits<double>::infinity(), 2, settings),
              QStringLiteral("-INF"));
    EXPECT_EQ(controls::numberForm(std::numeric_limits<double>::quiet_NaN(), 2, settings),
              QStringLiteral("NAN"));
}

TEST(Forms, FixedFormReadsBackToTheRoundedValue)
{
    const ui::FormatSettings settings = brazilian();
    for (const double value : {0.0, 1.25, -987654.32, 1e15, 0.07}) {
        const QString text = controls::fixedForm(value, 2, settings);
        EXPECT_DOUBLE_EQ(controls::textToValue(text, settings.decimalSeparator), value)
            << text.toStdString();
    }
}

} // namespace
