// The Oracle built-in functions of the embedded driver, called through SQL on
// a raw connection exactly as translated statements call them. Expected
// values follow Oracle's documented rules for a session with
// NLS_NUMERIC_CHARACTERS ',.' and NLS_DATE_FORMAT 'DD/MM/YYYY'. Dates are days
// since 30/12/1899: 01/01/2000 is day 36526.

#include "platform/db/Decimal.h"
#include "platform/db/sqlite/OracleNumberFormat.h"
#include "platform/db/sqlite/OracleTranslator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>

#include <cmath>
#include <iomanip>
#include <optional>
#include <string>
#include <vector>

namespace {

// One value as SQLite returns it, or the error the statement raised.
struct Outcome {
    int type = SQLITE_NULL;
    std::string text;
    double real = 0;
    long long integer = 0;
    std::string error;
};

class OracleFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        db::sqlite::registerOracleFunctions(db_);
    }
    void TearDown() override { sqlite3_close(db_); }

    Outcome eval(const std::string& expression)
    {
        Outcome out;
        const std::string sql = "SELECT " + expression;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            out.error = sqlite3_errmsg(db_);
            return out;
        }
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out.type = sqlite3_column_type(stmt, 0);
            if (out.type == SQLITE_TEXT)
                out.text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out.real = sqlite3_column_double(stmt, 0);
            out.integer = sqlite3_column_int64(stmt, 0);
        } else {
            out.error = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return out;
    }

    sqlite3* db_ = nullptr;
};

constexpr const char* kNull = nullptr;

// An expression whose result is a text, or NULL (kNull).
struct TextCase {
    const char* expression;
    const char* expected;
};

// An expression whose result is a number (INTEGER or REAL), or NULL.
struct NumberCase {
    const char* expression;
    std::optional<double> expected;
};

// An expression that must fail with an Oracle error of this code.
struct ErrorCase {
    const char* expression;
    const char* code;   // "ORA-01722"
};

class OracleFunctionTables : public OracleFunctions {
protected:
    void texts(std::initializer_list<TextCase> cases)
    {
        for (const TextCase& c : cases) {
            const Outcome out = eval(c.expression);
            SCOPED_TRACE(c.expression);
            EXPECT_EQ(out.error, "");
            if (c.expected == kNull) {
                EXPECT_EQ(out.type, SQLITE_NULL) << "got '" << out.text << "'";
            } else {
                EXPECT_EQ(out.type, SQLITE_TEXT);
                EXPECT_EQ(out.text, c.expected);
            }
        }
    }

    void numbers(std::initializer_list<NumberCase> cases)
    {
        for (const NumberCase& c : cases) {
            const Outcome out = eval(c.expression);
            SCOPED_TRACE(c.expression);
            EXPECT_EQ(out.error, "");
            if (!c.expected) {
                EXPECT_EQ(out.type, SQLITE_NULL);
                continue;
            }
            EXPECT_TRUE(out.type == SQLITE_INTEGER || out.type == SQLITE_FLOAT) << "type " << out.type;
            // Exact: these results are the doubles nearest the decimal values.
            EXPECT_EQ(out.real, *c.expected);
        }
    }

    void errors(std::initializer_list<ErrorCase> cases)
    {
        for (const ErrorCase& c : cases) {
            const Outcome out = eval(c.expression);
            SCOPED_TRACE(c.expression);
            EXPECT_EQ(out.error.substr(0, 9), c.code) << "whole message: " << out.error;
        }
    }
};

TEST_F(OracleFunctionTables, ConcatReadsNullAsEmptyAndNumbersAsOracleText)
{
    texts({
        {"ORA_CONCAT('a', NULL, 'b')", "ab"},
        {"ORA_CONCAT(NULL, NULL)", kNull},                        // '' is NULL
        {"ORA_CONCAT('', '')", kNull},
        {"ORA_CONCAT('x', 1, 'y')", "x1y"},
        {"ORA_CONCAT(12.0)", "12"},                               // integers without decimals
        {"ORA_CONCAT(1234.5)", "1234,5"},                         // session decimal ',' and no group
        {"ORA_CONCAT(0.5)", ",5"},                                // leading zero dropped
        {"ORA_CONCAT(-0.5)", "-,5"},
        {"ORA_CONCAT(0.1)", ",1"},                                // shortest decimal, not 0.1000000000000000055...
        {"ORA_CONCAT(1.5e-7)", ",00000015"},                      // no exponent for ordinary values
        {"ORA_CONCAT(1e20)", "100000000000000000000"},
        {"ORA_CONCAT(-9223372036854775808)", "-9223372036854775808"},
        {"ORA_CONCAT('ação', ' ', 'R$')", "ação R$"},
    });
}

TEST_F(OracleFunctionTables, DateTextIsTheSessionFormatWithoutTime)
{
    texts({
        {"ORA_DATE_TEXT(36526.75)", "01/01/2000"},
        {"ORA_DATE_TEXT(0)", "30/12/1899"},
        {"ORA_DATE_TEXT(2)", "01/01/1900"},
        {"ORA_DATE_TEXT(NULL)", kNull},
    });
}

TEST_F(OracleFunctionTables, ToCharOfNumbersWithFormatModels)
{
    texts({
        // The masks of the report: a blank sign position before the digits.
        {"ORA_TO_CHAR_NUM(5, '09')", " 05"},
        {"ORA_TO_CHAR_NUM(123, '00000000')", " 00000123"},
        {"ORA_TO_CHAR_NUM(0, '000')", " 000"},
        {"ORA_TO_CHAR_NUM(-123, '00000')", "-00123"},
        {"ORA_TO_CHAR_NUM(123, '000')", " 123"},                   // exactly as many digits as zeros
        {"ORA_TO_CHAR_NUM(12345, '0000')", "#####"},
        {"ORA_TO_CHAR_NUM(-12345, '0000')", "#####"},
        {"ORA_TO_CHAR_NUM(-9223372036854775808, '0000000000000000000')", "-9223372036854775808"},
        {"ORA_TO_CHAR_NUM(123.0, '00000')", " 00123"},             // a whole REAL lays out the same
        {"ORA_TO_CHAR_NUM('123', '00000')", " 00123"},             // and so does a text
        {"ORA_TO_CHAR_NUM(-5, '09')", "-05"},
        {"ORA_TO_CHAR_NUM(1234.5, 'FM999G990D00')", "1.234,50"},
        {"ORA_TO_CHAR_NUM(123, '09')", "###"},                     // overflow: width + 1 marks
        {"ORA_TO_CHAR_NUM(9.99, '9D9')", "####"},                  // rounding up overflows too
        // Examples of Oracle's number format documentation.
        {"ORA_TO_CHAR_NUM(0, '99.99')", "   .00"},
        {"ORA_TO_CHAR_NUM(0.1, '99.99')", "   .10"},
        {"ORA_TO_CHAR_NUM(-0.2, '99.99')", "  -.20"},
        {"ORA_TO_CHAR_NUM(0, '90.99')", "  0.00"},
        {"ORA_TO_CHAR_NUM(-0.2, '90.99')", " -0.20"},
        {"ORA_TO_CHAR_NUM(0, '9999')", "    0"},                   // zero shows one zero
        {"ORA_TO_CHAR_NUM(123.456, '999.999')", " 123.456"},
        {"ORA_TO_CHAR_NUM(-123.456, '999.999')", "-123.456"},
        {"ORA_TO_CHAR_NUM(123.456, 'FM999.009')", "123.456"},
        {"ORA_TO_CHAR_NUM(123.45, 'FM999.009')", "123.45"},        // FM drops trailing zeros of '9' only
        {"ORA_TO_CHAR_NUM(123.0, 'FM999.009')", "123.00"},
        {"ORA_TO_CHAR_NUM(1234567890, '9999999999S')", "1234567890+"},
        {"ORA_TO_CHAR_NUM(-1234567890, '9999999999S')", "1234567890-"},
        // Groups print only between digits; D and G are the session's, '.' and ',' literal.
        {"ORA_TO_CHAR_NUM(1234567.891, '9G999G999D99')", " 1.234.567,89"},
        {"ORA_TO_CHAR_NUM(1234567.891, '9,999,999.99')", " 1,234,567.89"},
        {"ORA_TO_CHAR_NUM(1234, '9G999G999')", "     1.234"},
        // The sign floats to the first digit.
        {"ORA_TO_CHAR_NUM(-5, '999')", "  -5"},
        {"ORA_TO_CHAR_NUM(5, '9099')", "  005"},                   // zeros from the first '0' on
        // Rounding half away from zero, on the decimal value.
        {"ORA_TO_CHAR_NUM(2.5, '9')", " 3"},
        {"ORA_TO_CHAR_NUM(-2.5, '9')", "-3"},
        {"ORA_TO_CHAR_NUM(1.005, '9D99')", " 1,01"},
        // FM quirks: a bare decimal separator stays, zero keeps one digit.
        {"ORA_TO_CHAR_NUM(1, 'FM9D99')", "1,"},
        {"ORA_TO_CHAR_NUM(0, 'FM999D99')", "0,"},
        {"ORA_TO_CHAR_NUM(0.5, 'FM999D99')", ",5"},
        {"ORA_TO_CHAR_NUM(-1234.5, 'FM999G990D00')", "-1.234,50"},
        {"ORA_TO_CHAR_NUM(5, 'S9')", "+5"},
        {"ORA_TO_CHAR_NUM(-5, 'S9')", "-5"},
        {"ORA_TO_CHAR_NUM(5, '999MI')", "  5 "},
        {"ORA_TO_CHAR_NUM(-5, '999MI')", "  5-"},
        {"ORA_TO_CHAR_NUM(5, 'FM$999')", "$5"},
        {"ORA_TO_CHAR_NUM(-5, 'FM$999')", "-$5"},
        {"ORA_TO_CHAR_NUM(5, 'fm09')", "05"},                      // models ignore case
        // No format: the default number text; text arguments convert first.
        {"ORA_TO_CHAR_NUM(0.5)", ",5"},
        {"ORA_TO_CHAR_NUM('12,5', '99D9')", " 12,5"},
        {"ORA_TO_CHAR_NUM(NULL, '99')", kNull},
        {"ORA_TO_CHAR_NUM(5, NULL)", kNull},
    });
}

TEST_F(OracleFunctionTables, TruncAndRoundWorkOnTheDecimalValue)
{
    numbers({
        {"ORA_TRUNC_NUM(0.29 * 100)", 29},              // 28.999999999999996 is 29 in decimal terms
        {"ORA_TRUNC_NUM(28.999)", 28},
        {"ORA_TRUNC_NUM(-2.7)", -2},                    // towards zero
        {"ORA_TRUNC_NUM(15.79, 1)", 15.7},
        {"ORA_TRUNC_NUM(1.1 * 3, 2)", 3.3},
        {"ORA_TRUNC_NUM(1234.567, -2)", 1200},
        {"ORA_TRUNC_NUM(5)", 5},
        {"ORA_TRUNC_NUM('12,75', 1)", 12.7},            // a text converts with the session's format
        {"ORA_ROUND_NUM(1.005, 2)", 1.01},              // 1.00499999999999989... as a double
        {"ORA_ROUND_NUM(2.5)", 3},
        {"ORA_ROUND_NUM(-2.5)", -3},                    // half away from zero
        {"ORA_ROUND_NUM(0.125, 2)", 0.13},
        {"ORA_ROUND_NUM(-0.125, 2)", -0.13},
        {"ORA_ROUND_NUM(1250, -2)", 1300},
        {"ORA_ROUND_NUM(1249.99, -2)", 1200},
        {"ORA_ROUND_NUM(999.5)", 1000},
        {"ORA_ROUND_NUM(0.4, 0)", 0},
        {"ORA_TRUNC_NUM(NULL)", std::nullopt},
        {"ORA_TRUNC_NUM(1.5, NULL)", std::nullopt},
        {"ORA_ROUND_NUM(NULL, 2)", std::nullopt},
    });
}

// Amounts that already have no more places than asked skip the decimal
// route; every value must still come out exactly as that route gives it.
TEST(OracleNumbers, TruncRoundAndSumsAgreeWithTheDecimalRouteOnEveryValue)
{
    using db::Decimal;
    using db::sqlite::decimalReading;
    using db::sqlite::roundNumber;
    using db::sqlite::truncNumber;
    std::vector<double> values = {0.0, -0.0, 0.29 * 100, 1.1 * 3, 1.005, 0.125, -0.125, 999999999999.99,
                                  99999999999999.9, 999999999999999.0, 1e15, 1e16 + 2, 123456.785, 5e-324,
                                  0.1 + 0.2, 2.675, -2.675, 1e300};
    // Cents over a range, their thirds (never exact), and the neighbours of each.
    for (long long cents = -100000; cents <= 100000; cents += 37) {
        const double amount = static_cast<double>(cents) / 100;
        values.push_back(amount);
        values.push_back(amount / 3);
        values.push_back(std::nextafter(amount, 1e300));
        values.push_back(std::nextafter(amount, -1e300));
        values.push_back(amount * 1e9);
    }
    for (const double value : values) {
        const Decimal read = Decimal::fromDouble(value, 15);
        EXPECT_EQ(decimalReading(value), value == 0 ? 0.0 : read.toDouble()) << std::setprecision(17) << value;
        for (int places = -2; places <= 16; ++places) {
            SCOPED_TRACE(testing::Message() << std::setprecision(17) << value << " places " << places);
            const double cut = truncNumber(value, places);
            const double rounded = roundNumber(value, places);
            EXPECT_EQ(cut, read.truncated(places).toDouble());
            EXPECT_EQ(rounded, read.rounded(places).toDouble());
            EXPECT_FALSE(std::signbit(cut) && cut == 0) << "a cut zero is never negative";
        }
    }
}

// SUM adds up as NUMBER does: exact to the cent however many amounts, where
// a plain sum of doubles drifts; NULLs are skipped, and only NULLs give NULL.
TEST_F(OracleFunctions, SumOfAmountsIsExact)
{
    const std::string tenThousandCents =
        "ORA_SUM(v) FROM (WITH RECURSIVE n(k, v) AS (SELECT 1, 0.01 UNION ALL SELECT k + 1, 0.01 FROM n"
        " WHERE k < 10000) SELECT v FROM n)";
    EXPECT_EQ(eval(tenThousandCents).real, 100.0);
    EXPECT_EQ(eval("ORA_SUM(v) FROM (SELECT 0.1 AS v UNION ALL SELECT 0.2 UNION ALL SELECT NULL)").real, 0.3);
    EXPECT_EQ(eval("ORA_SUM(v) FROM (SELECT 1234567.89 AS v UNION ALL SELECT -1234567.88)").real, 0.01);
    EXPECT_EQ(eval("ORA_SUM(v) FROM (SELECT 1.0 / 3 AS v UNION ALL SELECT 1.0 / 3)").real, 0.666666666666667);
    EXPECT_EQ(eval("ORA_SUM(v) FROM (SELECT NULL AS v)").type, SQLITE_NULL);
    // As a window over a sliding frame, amounts leave the sum as exactly.
    EXPECT_EQ(eval("ORA_SUM(v) OVER (ORDER BY k ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM"
                   " (SELECT 1 AS k, 0.1 AS v UNION ALL SELECT 2, 0.2 UNION ALL SELECT 3, 0.7) ORDER BY k DESC")
                  .real,
              0.9);
}

TEST_F(OracleFunctions, TruncOfAnIntegerStaysAnInteger)
{
    EXPECT_EQ(eval("ORA_TRUNC_NUM(7)").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ORA_ROUND_NUM(1250, -2)").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ORA_TRUNC_NUM(7.5)").type, SQLITE_FLOAT);
}

TEST_F(OracleFunctionTables, TruncOfDates)
{
    numbers({
        {"ORA_TRUNC_DATE(36526.75)", 36526},
        {"ORA_TRUNC_DATE(36526.75, 'DD')", 36526},
        {"ORA_TRUNC_DATE(36540.5, 'MM')", 36526},       // 15/01/2000 12:00 -> 01/01/2000
        {"ORA_TRUNC_DATE(36600.3, 'YYYY')", 36526},     // 15/03/2000 -> 01/01/2000
        {"ORA_TRUNC_DATE(36600.3, 'year')", 36526},
        {"ORA_TRUNC_DATE(36600.3, 'MM')", 36586},       // 01/03/2000 (2000 is a leap year)
        {"ORA_TRUNC_DATE(NULL)", std::nullopt},
        {"ORA_TRUNC_DATE('15/03/2000 10:00')", 36600},  // a text reads with the session's format
    });
}

TEST_F(OracleFunctionTables, ToCharOfDates)
{
    texts({
        {"ORA_TO_CHAR_DATE(36526.75)", "01/01/2000"},
        {"ORA_TO_CHAR_DATE(36526.75, 'DD/MM/YYYY HH24:MI:SS')", "01/01/2000 18:00:00"},
        {"ORA_TO_CHAR_DATE(36526.75, 'HH:MI AM')", "06:00 PM"},
        {"ORA_TO_CHAR_DATE(36526, 'HH12 am')", "12 am"},
        {"ORA_TO_CHAR_DATE(36526, 'YYYY-MM-DD\"T\"HH24:MI')", "2000-01-01T00:00"},
        {"ORA_TO_CHAR_DATE(36526, 'YY')", "00"},
        // 01/01/2000 was a Saturday; names in Brazilian Portuguese.
        {"ORA_TO_CHAR_DATE(36526, 'DY')", "SÁB"},
        {"ORA_TO_CHAR_DATE(36526, 'DAY')", "SÁBADO       "},     // padded to SEGUNDA-FEIRA
        {"ORA_TO_CHAR_DATE(36526, 'FMDay, DD \"de\" Month \"de\" YYYY')", "Sábado, 1 de Janeiro de 2000"},
        {"ORA_TO_CHAR_DATE(36586, 'fmmonth')", "março"},
        {"ORA_TO_CHAR_DATE(36586, 'MONTH')", "MARÇO    "},
        {"ORA_TO_CHAR_DATE(36526, 'Mon/YY')", "Jan/00"},
        {"ORA_TO_CHAR_DATE(36526 + 59.6 / 86400, 'HH24:MI:SS')", "00:01:00"},   // nearest second
        {"ORA_TO_CHAR_DATE(NULL)", kNull},
        {"ORA_TO_CHAR_DATE(36526, NULL)", kNull},
    });
}

TEST_F(OracleFunctionTables, ToDateReadsTheSessionFormatOrAModel)
{
    numbers({
        {"ORA_TO_DATE('01/01/2000')", 36526},
        {"ORA_TO_DATE('1/1/2000')", 36526},
        {"ORA_TO_DATE('01-01-2000')", 36526},                 // any separator stands for one
        {"ORA_TO_DATE(' 01/01/2000 ')", 36526},
        {"ORA_TO_DATE('01/01/2000 18:00')", 36526.75},
        {"ORA_TO_DATE('01/01/2000 18:00:36')", 36526.75 + 36.0 / 86400},
        {"ORA_TO_DATE('2000-01-01', 'YYYY-MM-DD')", 36526},
        {"ORA_TO_DATE('20000101', 'YYYYMMDD')", 36526},
        {"ORA_TO_DATE('01 JAN 2000', 'DD MON YYYY')", 36526},
        {"ORA_TO_DATE('01 março 2000', 'DD MONTH YYYY')", 36586},
        {"ORA_TO_DATE('01/01/2000 06:00 PM', 'DD/MM/YYYY HH:MI AM')", 36526.75},
        {"ORA_TO_DATE('01/01/2000 12:00 AM', 'DD/MM/YYYY HH12:MI AM')", 36526},
        {"ORA_TO_DATE('29/02/2000')", 36585},
        {"ORA_TO_DATE(36526.5)", 36526.5},                    // numbers are days already
        {"ORA_TO_DATE(NULL)", std::nullopt},
        {"ORA_TO_DATE('')", std::nullopt},
        {"ORA_TO_DATE('   ')", std::nullopt},
        {"ORA_TO_DATE('01/01/2000', NULL)", std::nullopt},
    });
}

TEST_F(OracleFunctionTables, ToDateErrorsAreOracles)
{
    errors({
        {"ORA_TO_DATE('01/13/2000')", "ORA-01843"},
        {"ORA_TO_DATE('01/00/2000')", "ORA-01843"},
        {"ORA_TO_DATE('01 XYZ 2000', 'DD MON YYYY')", "ORA-01843"},
        {"ORA_TO_DATE('32/01/2000')", "ORA-01847"},
        {"ORA_TO_DATE('00/01/2000')", "ORA-01847"},
        {"ORA_TO_DATE('30/02/2000')", "ORA-01839"},           // a day past the month's end
        {"ORA_TO_DATE('ab/01/2000')", "ORA-01858"},
        {"ORA_TO_DATE('01/01/2000 xy')", "ORA-01858"},
        {"ORA_TO_DATE('01x01x2000')", "ORA-01861"},
        {"ORA_TO_DATE('01/01/2000', 'DD \"de\" MM')", "ORA-01861"},
        {"ORA_TO_DATE('01/01/2000 10:00:00 x')", "ORA-01830"},
        {"ORA_TO_DATE('01/01/2000 99', 'DD/MM/YYYY')", "ORA-01830"},
        {"ORA_TO_DATE('01/01/2000 25:00')", "ORA-01850"},
        {"ORA_TO_DATE('01/01/2000 10:61')", "ORA-01851"},
        {"ORA_TO_DATE('01/01/2000 10:00:60')", "ORA-01852"},
        {"ORA_TO_DATE('01/01/0000')", "ORA-01841"},
        {"ORA_TO_DATE('01/01/2000', 'QQ')", "ORA-01821"},
        {"ORA_TRUNC_DATE(36526, 'XX')", "ORA-01821"},
        {"ORA_TO_CHAR_DATE(1e9)", "ORA-01841"},               // beyond 31/12/9999
        {"ORA_TRUNC_DATE(-1e9, 'MM')", "ORA-01841"},
    });
}

TEST_F(OracleFunctions, ErrorMessagesCarryTheOracleCodeAndText)
{
    EXPECT_EQ(eval("ORA_TO_NUMBER('abc')").error, "ORA-01722: número inválido");
    EXPECT_EQ(eval("ORA_TO_DATE('01/13/2000')").error, "ORA-01843: mês inválido");
    EXPECT_EQ(eval("ORA_TO_DATE('01/01/2000 10:00:00 x')").error,
              "ORA-01830: a máscara de formato de data termina antes de converter toda a string de entrada");
}

TEST_F(OracleFunctionTables, ToNumberReadsTheSessionFormat)
{
    numbers({
        {"ORA_TO_NUMBER('12,5')", 12.5},
        {"ORA_TO_NUMBER(' -3 ')", -3},
        {"ORA_TO_NUMBER('+7')", 7},
        {"ORA_TO_NUMBER(',5')", 0.5},
        {"ORA_TO_NUMBER('5,')", 5},
        {"ORA_TO_NUMBER('00012')", 12},
        {"ORA_TO_NUMBER(12.5)", 12.5},
        {"ORA_TO_NUMBER('   ')", std::nullopt},
        {"ORA_TO_NUMBER(NULL)", std::nullopt},
        {"ORA_TO_NUMBER('1.234,56', '9G999D99')", 1234.56},
        {"ORA_TO_NUMBER('1,234.56', '9,999.99')", 1234.56},
        {"ORA_TO_NUMBER('0012', '0000')", 12},
        {"ORA_TO_NUMBER('-12', 'S99')", -12},
        {"ORA_TO_NUMBER('12-', '99MI')", -12},
        {"ORA_TO_NUMBER('12', NULL)", std::nullopt},
    });
    errors({
        {"ORA_TO_NUMBER('1.5')", "ORA-01722"},               // '.' is no decimal separator here
        {"ORA_TO_NUMBER('abc')", "ORA-01722"},
        {"ORA_TO_NUMBER('1,2,3')", "ORA-01722"},
        {"ORA_TO_NUMBER('-')", "ORA-01722"},
        {"ORA_TO_NUMBER('1 2')", "ORA-01722"},
        {"ORA_TO_NUMBER('123', '99')", "ORA-01722"},          // more digits than the model
        {"ORA_TO_NUMBER('12,345', '99D9')", "ORA-01722"},
        {"ORA_TO_NUMBER('12', '99X')", "ORA-01481"},
        {"ORA_TO_CHAR_NUM(5, '99X')", "ORA-01481"},
        {"ORA_TO_CHAR_NUM('abc', '99')", "ORA-01722"},
        {"ORA_CONCAT(1e999)", "ORA-01426"},                  // infinity is no NUMBER
    });
}

// Oracle's conversion reads scientific notation, which is also how large and
// tiny doubles come out as text (FloatToStr: "1E15", "1,5E-7").
TEST_F(OracleFunctionTables, ToNumberReadsExponentNotation)
{
    numbers({
        {"ORA_TO_NUMBER('1E20')", 1e20},
        {"ORA_TO_NUMBER('1e20')", 1e20},
        {"ORA_TO_NUMBER('1E15')", 1e15},
        {"ORA_TO_NUMBER('1,5E-7')", 1.5e-7},
        {"ORA_TO_NUMBER('-2,5E+3')", -2500},
        {"ORA_TO_NUMBER(',5E1')", 5},
        {"ORA_TO_NUMBER('0E99')", 0},
        {"ORA_TO_NUMBER('1E-200')", 0},                        // below NUMBER's range: zero
        {"ORA_TO_NUMBER(' 12E003 ')", 12000},
    });
    errors({
        {"ORA_TO_NUMBER('1E')", "ORA-01722"},
        {"ORA_TO_NUMBER('E5')", "ORA-01722"},
        {"ORA_TO_NUMBER('1E+')", "ORA-01722"},
        {"ORA_TO_NUMBER('1E2,5')", "ORA-01722"},
        {"ORA_TO_NUMBER('1E2E3')", "ORA-01722"},
        {"ORA_TO_NUMBER('1 E2')", "ORA-01722"},
        {"ORA_TO_NUMBER('1E200')", "ORA-01426"},                // beyond NUMBER's range
    });
}

TEST_F(OracleFunctions, ToNumberGivesIntegersForWholeNumbers)
{
    EXPECT_EQ(eval("ORA_TO_NUMBER('42')").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ORA_TO_NUMBER('42,5')").type, SQLITE_FLOAT);
}

TEST_F(OracleFunctionTables, SubstrCountsCharacters)
{
    texts({
        {"ORA_SUBSTR('abcdef', 0, 2)", "ab"},       // position 0 is 1
        {"ORA_SUBSTR('abcdef', 1, 2)", "ab"},
        {"ORA_SUBSTR('abcdef', 3)", "cdef"},
        {"ORA_SUBSTR('abcdef', -2)", "ef"},         // from the end
        {"ORA_SUBSTR('abcdef', -2, 1)", "e"},
        {"ORA_SUBSTR('abcdef', 2, 100)", "bcdef"},
        {"ORA_SUBSTR('abcdef', 7)", kNull},
        {"ORA_SUBSTR('abcdef', -7)", kNull},
        {"ORA_SUBSTR('abcdef', 2, 0)", kNull},      // length below 1
        {"ORA_SUBSTR('abcdef', 2, -1)", kNull},
        {"ORA_SUBSTR('abc', 1.9, 1.9)", "a"},       // decimals dropped
        {"ORA_SUBSTR('ação', 2, 2)", "çã"},
        {"ORA_SUBSTR(12345, 2, 2)", "23"},
        {"ORA_SUBSTR(NULL, 1)", kNull},
        {"ORA_SUBSTR('abc', NULL)", kNull},
        {"ORA_SUBSTR('abc', 1, NULL)", kNull},
    });
}

TEST_F(OracleFunctionTables, TrimFamily)
{
    texts({
        {"ORA_TRIM('  a b  ')", "a b"},
        {"ORA_TRIM('  ')", kNull},
        {"ORA_TRIM(NULL)", kNull},
        {"ORA_TRIM(5)", "5"},
        {"ORA_LTRIM('  a ')", "a "},
        {"ORA_RTRIM('  a ')", "  a"},
        {"ORA_LTRIM('xxaxx', 'x')", "axx"},
        {"ORA_RTRIM('xxaxx', 'x')", "xxa"},
        {"ORA_LTRIM('xyzaz', 'zyx')", "az"},       // a set of characters, not a prefix
        {"ORA_RTRIM('aaa', 'a')", kNull},
        {"ORA_LTRIM('abc', NULL)", kNull},
        {"ORA_RTRIM('ação  ')", "ação"},
    });
}

TEST_F(OracleFunctionTables, UpperAndLowerAreFullUnicode)
{
    texts({
        {"ORA_UPPER('ação')", "AÇÃO"},
        {"ORA_UPPER('Conta Bancária')", "CONTA BANCÁRIA"},
        {"ORA_LOWER('ÁÉÍÕÜ')", "áéíõü"},
        {"ORA_UPPER('straße')", "STRASSE"},
        {"ORA_UPPER(NULL)", kNull},
        {"ORA_LOWER('')", kNull},
    });
}

TEST_F(OracleFunctionTables, LengthAndInstr)
{
    numbers({
        {"ORA_LENGTH('ação')", 4},
        {"ORA_LENGTH(12.5)", 4},                   // '12,5'
        {"ORA_LENGTH(NULL)", std::nullopt},
        {"ORA_LENGTH('')", std::nullopt},
        {"ORA_INSTR('abcabc', 'b')", 2},
        {"ORA_INSTR('abcabc', 'b', 3)", 5},
        {"ORA_INSTR('abcabc', 'b', 1, 2)", 5},
        {"ORA_INSTR('abcabc', 'b', 1, 3)", 0},
        {"ORA_INSTR('abcabc', 'b', -1)", 5},        // backwards from the last character
        {"ORA_INSTR('abcabc', 'b', -3)", 2},
        {"ORA_INSTR('abcabc', 'b', -1, 2)", 2},
        {"ORA_INSTR('abcabc', 'bc', -1)", 5},
        {"ORA_INSTR('abcabc', 'x')", 0},
        {"ORA_INSTR('abcabc', 'b', 0)", 0},
        {"ORA_INSTR('ação', 'ã')", 3},
        {"ORA_INSTR('abc', NULL)", std::nullopt},
        {"ORA_INSTR(NULL, 'a')", std::nullopt},
        {"ORA_LENGTH(ORA_LPAD('a', 100000))", 4000},   // padding stops at the longest VARCHAR2
    });
    errors({{"ORA_INSTR('abc', 'b', 1, 0)", "ORA-01428"}});
}

TEST_F(OracleFunctionTables, PadAndReplace)
{
    texts({
        {"ORA_LPAD('7', 3, '0')", "007"},
        {"ORA_LPAD('ab', 4)", "  ab"},
        {"ORA_LPAD('abc', 2)", "ab"},               // cut when shorter
        {"ORA_LPAD('ab', 5, 'xy')", "xyxab"},
        {"ORA_RPAD('ab', 5, 'xy')", "abxyx"},
        {"ORA_RPAD('ação', 6, '-')", "ação--"},
        {"ORA_LPAD('ab', 0)", kNull},
        {"ORA_LPAD('a', 3, NULL)", kNull},
        {"ORA_RPAD(NULL, 3)", kNull},
        {"ORA_REPLACE('abcabc', 'b', 'X')", "aXcaXc"},
        {"ORA_REPLACE('abcabc', 'b')", "acac"},
        {"ORA_REPLACE('abcabc', 'b', NULL)", "acac"},
        {"ORA_REPLACE('abc', NULL, 'x')", "abc"},
        {"ORA_REPLACE('aaa', 'a')", kNull},
        {"ORA_REPLACE(NULL, 'a', 'b')", kNull},
        {"ORA_REPLACE('ação', 'çã', 'ca')", "acao"},
    });
}

TEST_F(OracleFunctionTables, LikeIsCaseSensitive)
{
    numbers({
        {"ORA_LIKE('abc', 'a%')", 1},
        {"ORA_LIKE('abc', 'A%')", 0},
        {"ORA_LIKE('abc', '_b_')", 1},
        {"ORA_LIKE('abc', '__')", 0},
        {"ORA_LIKE('ação', 'a_ão')", 1},            // '_' is one character, not one byte
        {"ORA_LIKE('abc', '%c')", 1},
        {"ORA_LIKE('abc', '%d%')", 0},
        {"ORA_LIKE('aXbXc', '%X%X%')", 1},
        {"ORA_LIKE('abc', 'abc%')", 1},
        {"ORA_LIKE('ab', 'abc')", 0},
        {"ORA_LIKE('a%c', 'a\\%c', '\\')", 1},
        {"ORA_LIKE('abc', 'a\\%c', '\\')", 0},
        {"ORA_LIKE('a_c', 'a!_c', '!')", 1},
        {"ORA_LIKE('a!c', 'a!!c', '!')", 1},
        {"ORA_LIKE(NULL, '%')", std::nullopt},
        {"ORA_LIKE('', '%')", std::nullopt},
        {"ORA_LIKE('abc', NULL)", std::nullopt},
    });
    errors({
        {"ORA_LIKE('abc', 'a\\c', '\\')", "ORA-01424"},
        {"ORA_LIKE('abc', 'a%', 'xy')", "ORA-01425"},
    });
}

TEST_F(OracleFunctionTables, GreatestAndLeast)
{
    numbers({
        {"ORA_GREATEST(1, 5, 3)", 5},
        {"ORA_LEAST(1, 5, 3)", 1},
        {"ORA_GREATEST(1, NULL, 3)", std::nullopt},
        {"ORA_GREATEST(2, '10')", 10},               // the first argument is a number
        {"ORA_LEAST(36526.75, 36526.5)", 36526.5},
    });
    texts({
        {"ORA_GREATEST('b', 'abc')", "b"},
        {"ORA_GREATEST('2', '10')", "2"},            // texts compare as texts
        {"ORA_LEAST('b', 'abc')", "abc"},
        {"ORA_GREATEST('Á', 'Z')", "Á"},             // binary order
        {"ORA_LEAST('a', NULL)", kNull},
    });
    errors({
        {"ORA_GREATEST(1, 'x')", "ORA-01722"},
        {"ORA_GREATEST()", "ORA-00938"},
    });
}

// Days of 31/12/9999 and 01/01/0001, the last and first dates a DATE holds,
// are 2958465 and -693593.
TEST_F(OracleFunctionTables, DivisionAndDaysAddedToADate)
{
    numbers({
        {"ORA_DIVIDE(5, 2)", 2.5},
        {"ORA_DIVIDE(-7, 2)", -3.5},
        {"ORA_DIVIDE('1,5', 0.5)", 3},                 // a text converts with the session's format
        {"ORA_DIVIDE(NULL, 0)", std::nullopt},
        {"ORA_DIVIDE(1, NULL)", std::nullopt},
        {"ORA_ADD_DAYS(45292, 1.5)", 45293.5},
        {"ORA_ADD_DAYS(45292, -45292)", 0},
        {"ORA_ADD_DAYS('01/01/2024', 1)", 45293},      // a text reads as a date in the session's format
        {"ORA_ADD_DAYS(2958464, 1)", 2958465},
        {"ORA_ADD_DAYS(2958465, 0.5)", 2958465.5},     // 31/12/9999 at noon
        {"ORA_ADD_DAYS(-693592, -1)", -693593},
        {"ORA_ADD_DAYS(NULL, 1)", std::nullopt},
    });
    errors({
        {"ORA_DIVIDE(1, 0)", "ORA-01476"},
        {"ORA_DIVIDE(0, 0.0)", "ORA-01476"},
        {"ORA_DIVIDE(1, '0')", "ORA-01476"},
        {"ORA_ADD_DAYS(2958465, 1)", "ORA-01841"},
        {"ORA_ADD_DAYS(-693593, -0.5)", "ORA-01841"},
        {"ORA_ADD_DAYS(0, 1e300)", "ORA-01841"},
    });
}

TEST_F(OracleFunctions, SysdateIsNowInWholeSeconds)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const Outcome out = eval("ORA_SYSDATE()");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    ASSERT_EQ(out.type, SQLITE_FLOAT);
    const double seconds = (out.real - std::floor(out.real)) * 86400;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-4);
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime now = epoch.addMSecs(static_cast<qint64>(std::llround(out.real * 86400000.0)));
    EXPECT_LE(before, now);
    EXPECT_GE(after, now);
}

TEST_F(OracleFunctions, FunctionsWorkOnStoredRows)
{
    // A column of texts, numbers and NULLs, as a translated statement reads it.
    ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE T (V); INSERT INTO T VALUES ('ação'), (12.5), (NULL), ('');",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    const Outcome out = eval("group_concat(ORA_CONCAT('[', ORA_UPPER(V), ']'), ';') FROM T");
    EXPECT_EQ(out.text, "[AÇÃO];[12,5];[];[]");
}

} // namespace
