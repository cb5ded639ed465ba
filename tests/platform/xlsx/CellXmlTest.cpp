// A streamed sheet's cells are the XML the workbook library writes for the
// same cells: numbers printed as C's "%.16G", texts escaped by its rules,
// cells named by column letters and row.

#include "platform/xlsx/CellXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

std::string printfSixteen(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.16G", value);
    return buf;
}

std::string numberXml(double value)
{
    std::string out;
    xlsx::appendNumber(out, value);
    return out;
}

TEST(CellXml, NumbersPrintAsPrintfsSixteenSignificantDigits)
{
    // C's printf is the peer: amounts in cents, dates with times, whole
    // numbers, and the places where the form switches to an exponent.
    const double values[] = {0,       -0.0,      1,           -1,          0.1 + 0.2,  1234.56,   -98765.43,
                             9.3,     45000.5,   45000.75,    1.0 / 3,     2.0 / 3,    100,       1e15 - 1,
                             1e15,    1e16 - 2,  1e16,        1e17,        1e20,       1e21,      1e22,
                             1e-4,    1.5e-4,    1e-5,        1e-7,        0.000001,   123456789012.34,
                             5e-324,  2.2250738585072014e-308, std::numeric_limits<double>::max(),
                             -1.7976931348623157e308, 123456789012345678.0, 0.9999999999999999, 9.999999999999999e15,
                             99999999999999.99, 0.5,  std::numeric_limits<double>::infinity()};
    for (double v : values)
        EXPECT_EQ(numberXml(v), printfSixteen(v)) << "value " << printfSixteen(v);
}

TEST(CellXml, RandomNumbersPrintAsPrintfDoes)
{
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<long long> cents(-10'000'000'000LL, 10'000'000'000LL);
    for (int i = 0; i < 20000; ++i) {
        const double scaled = mantissa(random) * std::pow(10.0, exponent(random));
        const double amount = static_cast<double>(cents(random)) / 100;
        EXPECT_EQ(numberXml(scaled), printfSixteen(scaled));
        EXPECT_EQ(numberXml(amount), printfSixteen(amount));
    }
}

TEST(CellXml, CellReferencesNameColumnsByLetters)
{
    const struct {
        int row, column;
        const char* reference;
    } cases[] = {{0, 0, "A1"},       {1, 25, "Z2"},          {9, 26, "AA10"},
                 {0, 51, "AZ1"},     {0, 52, "BA1"},         {0, 701, "ZZ1"},
                 {0, 702, "AAA1"},   {1048575, 16383, "XFD1048576"}};
    for (const auto& c : cases) {
        std::string out;
        xlsx::appendCellReference(out, c.row, c.column);
        EXPECT_EQ(out, c.reference) << c.row << "," << c.column;
    }
}

TEST(CellXml, TextsAreEscapedAsTheLibraryEscapesThem)
{
    const struct {
        const char* name;
        std::string text;
        const char* xml;
    } cases[] = {
        {"plain", "Fornecedor", "<is><t>Fornecedor</t></is>"},
        {"markup", "a&b<c>d\"e'f", "<is><t>a&amp;b&lt;c&gt;d\"e'f</t></is>"},
        {"non-ASCII kept as UTF-8", "Ação nº", "<is><t>Ação nº</t></is>"},
        {"leading space", " a", "<is><t xml:space=\"preserve\"> a</t></is>"},
        {"trailing space", "a ", "<is><t xml:space=\"preserve\">a </t></is>"},
        {"leading tab kept", "\tA", "<is><t xml:space=\"preserve\">\tA</t></is>"},
        {"trailing line feed kept", "a\n", "<is><t xml:space=\"preserve\">a\n</t></is>"},
        {"inner line feed", "a\nb", "<is><t>a\nb</t></is>"},
        {"control characters", std::string("x\x01y\rz\x1f", 6), "<is><t>x_x0001_y_x000D_z_x001F_</t></is>"},
        // Escaped, a trailing vertical tab no longer ends in white space.
        {"trailing vertical tab", "x\v", "<is><t>x_x000B_</t></is>"},
        {"NUL inside", std::string("a\0b", 3), "<is><t>a_x0000_b</t></is>"},
        {"delete is no control", "\x7f", "<is><t>\x7f</t></is>"},
        {"an escape's look-alike", "_x0041_", "<is><t>_x0041_</t></is>"},
    };
    for (const auto& c : cases) {
        std::string out;
        xlsx::appendInlineText(out, c.text);
        EXPECT_EQ(out, c.xml) << c.name;
    }
}

} // namespace
