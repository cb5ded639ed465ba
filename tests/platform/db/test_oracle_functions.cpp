// The Oracle built-in functions as the ERP's statements call them, through
// the driver contract on both homes. Expected values follow Oracle's
// documented rules for a session with NLS_NUMERIC_CHARACTERS ',.' and
// NLS_DATE_FORMAT 'DD/MM/YYYY'. A date argument :D is written as a DATE literal, given
// as days since 30/12/1899 (01/01/2000 is day 36526); date results are
// compared as such days.

#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::Home;
using testsupport::TestHome;

// The value of one expression and its column's kind, or the error the
// statement raised.
struct Outcome {
    db::Variant value;
    db::FieldKind kind = db::FieldKind::Unknown;
    std::string error;
};

constexpr const char* kNull = nullptr;

// An expression whose result is a text, or NULL (kNull); `day` is :D.
struct TextCase {
    const char* expression;
    const char* expected;
    std::optional<double> day = std::nullopt;
};

// An expression whose result is a number or a date (as days), or NULL.
struct NumberCase {
    const char* expression;
    std::optional<double> expected;
    std::optional<double> day = std::nullopt;
};

// An expression that must fail with an Oracle error of this code.
struct ErrorCase {
    const char* expression;
    const char* code;   // "ORA-01722"
    std::optional<double> day = std::nullopt;
};

// Cases the server home answers differently from the embedded one, each
// with the reason; on the server such a case is run but not judged.
const std::set<std::string> kServerGaps = {};

class OracleFunctions : public ::testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        try {
            home_ = std::make_unique<TestHome>(GetParam(), TestHome::Options{TestHome::Holds::LayerTables});
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }

    db::Connection& connection() { return home_->connection(); }

    // SELECT `expression` FROM DUAL, :D standing for the date of `day`
    // (NULL without one), written as a DATE literal both homes read alike.
    Outcome eval(const std::string& expression, std::optional<double> day = std::nullopt)
    {
        QString sql = QStringLiteral("SELECT %1 FROM DUAL").arg(QString::fromStdString(expression));
        sql.replace(QStringLiteral(":D"), dateLiteral(day));
        return query(sql.toStdString());
    }

    static QString dateLiteral(std::optional<double> day)
    {
        if (!day)
            return QStringLiteral("TO_DATE(NULL)");
        const QDateTime at = db::dateTimeFromDays(*day);
        EXPECT_TRUE(at.isValid() && at.time().msec() == 0) << *day << " is no DATE a statement can write";
        return QStringLiteral("TO_DATE('%1', 'DD/MM/YYYY HH24:MI:SS')")
            .arg(at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    }

    // The first column of the first row of `sql`.
    Outcome query(const std::string& sql)
    {
        Outcome out;
        try {
            const std::unique_ptr<db::Cursor> cursor = connection().execute(QString::fromStdString(sql), {});
            std::vector<db::Variant> row;
            if (!cursor->columns().empty())
                out.kind = cursor->columns().front().kind;
            if (cursor->fetch(row) && !row.empty())
                out.value = row.front();
        } catch (const db::Error& e) {
            out.error = e.message().toStdString();
        }
        return out;
    }

    // Whether this home's answer to `expression` is judged (kServerGaps).
    bool judged(const char* expression) const
    {
        return GetParam() == Home::Embedded || kServerGaps.count(expression) == 0;
    }

    // A number, or a date as its days.
    static double numberOf(const db::Variant& v) { return v.isDateTime() ? v.toDateTime() : v.toDouble(); }

    void texts(std::initializer_list<TextCase> cases)
    {
        for (const TextCase& c : cases) {
            const Outcome out = eval(c.expression, c.day);
            SCOPED_TRACE(c.expression);
            if (!judged(c.expression))
                continue;
            EXPECT_EQ(out.error, "");
            if (c.expected == kNull) {
                EXPECT_TRUE(out.value.isEmptyOrNull()) << "got '" << out.value.toString().toStdString() << "'";
            } else {
                EXPECT_TRUE(out.value.isText());
                EXPECT_EQ(out.value.toString().toStdString(), c.expected);
            }
        }
    }

    void numbers(std::initializer_list<NumberCase> cases)
    {
        for (const NumberCase& c : cases) {
            const Outcome out = eval(c.expression, c.day);
            SCOPED_TRACE(c.expression);
            if (!judged(c.expression))
                continue;
            EXPECT_EQ(out.error, "");
            if (!c.expected) {
                EXPECT_TRUE(out.value.isEmptyOrNull()) << out.value.toString().toStdString();
                continue;
            }
            EXPECT_TRUE(out.value.isNumeric() || out.value.isDateTime()) << out.value.toString().toStdString();
            // Exact: these results are the doubles nearest the decimal values.
            EXPECT_EQ(numberOf(out.value), *c.expected);
        }
    }

    void errors(std::initializer_list<ErrorCase> cases)
    {
        for (const ErrorCase& c : cases) {
            const Outcome out = eval(c.expression, c.day);
            SCOPED_TRACE(c.expression);
            if (!judged(c.expression))
                continue;
            EXPECT_EQ(out.error.substr(0, 9), c.code) << "whole message: " << out.error;
        }
    }

    std::unique_ptr<TestHome> home_;
};

TEST_P(OracleFunctions, ConcatReadsNullAsEmptyAndNumbersAsOracleText)
{
    texts({
        {"('a' || NULL || 'b')", "ab"},
        {"(NULL || NULL)", kNull},                        // '' is NULL
        {"('' || '')", kNull},
        {"('x' || 1 || 'y')", "x1y"},
        {"(12.0 || '')", "12"},                               // integers without decimals
        {"(1234.5 || '')", "1234,5"},                         // session decimal ',' and no group
        {"(0.5 || '')", ",5"},                                // leading zero dropped
        {"(-0.5 || '')", "-,5"},
        {"(0.1 || '')", ",1"},                                // shortest decimal, not 0.1000000000000000055...
        {"(1.5e-7 || '')", ",00000015"},                      // no exponent for ordinary values
        {"(1e20 || '')", "100000000000000000000"},
        {"(-9223372036854775808 || '')", "-9223372036854775808"},
        {"('ação' || ' ' || 'R$')", "ação R$"},
    });
}

TEST_P(OracleFunctions, DateTextIsTheSessionFormatWithoutTime)
{
    texts({
        {"(:D || '')", "01/01/2000", 36526.75},
        {"(:D || '')", "30/12/1899", 0},
        {"(:D || '')", "01/01/1900", 2},
        {"(:D || '')", kNull},
    });
}

TEST_P(OracleFunctions, ToCharOfNumbersWithFormatModels)
{
    texts({
        // The masks of the report: a blank sign position before the digits.
        {"TO_CHAR(5, '09')", " 05"},
        {"TO_CHAR(123, '00000000')", " 00000123"},
        {"TO_CHAR(0, '000')", " 000"},
        {"TO_CHAR(-123, '00000')", "-00123"},
        {"TO_CHAR(123, '000')", " 123"},                   // exactly as many digits as zeros
        {"TO_CHAR(12345, '0000')", "#####"},
        {"TO_CHAR(-12345, '0000')", "#####"},
        {"TO_CHAR(-9223372036854775808, '0000000000000000000')", "-9223372036854775808"},
        {"TO_CHAR(123.0, '00000')", " 00123"},             // a whole REAL lays out the same
        {"TO_CHAR('123', '00000')", " 00123"},             // and so does a text
        {"TO_CHAR(-5, '09')", "-05"},
        {"TO_CHAR(1234.5, 'FM999G990D00')", "1.234,50"},
        {"TO_CHAR(123, '09')", "###"},                     // overflow: width + 1 marks
        {"TO_CHAR(9.99, '9D9')", "####"},                  // rounding up overflows too
        // Examples of Oracle's number format documentation.
        {"TO_CHAR(0, '99.99')", "   .00"},
        {"TO_CHAR(0.1, '99.99')", "   .10"},
        {"TO_CHAR(-0.2, '99.99')", "  -.20"},
        {"TO_CHAR(0, '90.99')", "  0.00"},
        {"TO_CHAR(-0.2, '90.99')", " -0.20"},
        {"TO_CHAR(0, '9999')", "    0"},                   // zero shows one zero
        {"TO_CHAR(123.456, '999.999')", " 123.456"},
        {"TO_CHAR(-123.456, '999.999')", "-123.456"},
        {"TO_CHAR(123.456, 'FM999.009')", "123.456"},
        {"TO_CHAR(123.45, 'FM999.009')", "123.45"},        // FM drops trailing zeros of '9' only
        {"TO_CHAR(123.0, 'FM999.009')", "123.00"},
        {"TO_CHAR(1234567890, '9999999999S')", "1234567890+"},
        {"TO_CHAR(-1234567890, '9999999999S')", "1234567890-"},
        // Groups print only between digits; D and G are the session's, '.' and ',' literal.
        {"TO_CHAR(1234567.891, '9G999G999D99')", " 1.234.567,89"},
        {"TO_CHAR(1234567.891, '9,999,999.99')", " 1,234,567.89"},
        {"TO_CHAR(1234, '9G999G999')", "     1.234"},
        // The sign floats to the first digit.
        {"TO_CHAR(-5, '999')", "  -5"},
        {"TO_CHAR(5, '9099')", "  005"},                   // zeros from the first '0' on
        // Rounding half away from zero, on the decimal value.
        {"TO_CHAR(2.5, '9')", " 3"},
        {"TO_CHAR(-2.5, '9')", "-3"},
        {"TO_CHAR(1.005, '9D99')", " 1,01"},
        // FM quirks: a bare decimal separator stays, zero keeps one digit.
        {"TO_CHAR(1, 'FM9D99')", "1,"},
        {"TO_CHAR(0, 'FM999D99')", "0,"},
        {"TO_CHAR(0.5, 'FM999D99')", ",5"},
        {"TO_CHAR(-1234.5, 'FM999G990D00')", "-1.234,50"},
        {"TO_CHAR(5, 'S9')", "+5"},
        {"TO_CHAR(-5, 'S9')", "-5"},
        {"TO_CHAR(5, '999MI')", "  5 "},
        {"TO_CHAR(-5, '999MI')", "  5-"},
        {"TO_CHAR(5, 'FM$999')", "$5"},
        {"TO_CHAR(-5, 'FM$999')", "-$5"},
        {"TO_CHAR(5, 'fm09')", "05"},                      // models ignore case
        // No format: the default number text; text arguments convert first.
        {"TO_CHAR(0.5)", ",5"},
        {"TO_CHAR('12,5', '99D9')", " 12,5"},
        {"TO_CHAR(NULL, '99')", kNull},
        {"TO_CHAR(5, NULL)", kNull},
    });
}

TEST_P(OracleFunctions, TruncAndRoundWorkOnTheDecimalValue)
{
    numbers({
        {"TRUNC(0.29 * 100)", 29},              // 28.999999999999996 is 29 in decimal terms
        {"TRUNC(28.999)", 28},
        {"TRUNC(-2.7)", -2},                    // towards zero
        {"TRUNC(15.79, 1)", 15.7},
        {"TRUNC(1.1 * 3, 2)", 3.3},
        {"TRUNC(1234.567, -2)", 1200},
        {"TRUNC(5)", 5},
        {"TRUNC('12,75', 1)", 12.7},            // a text converts with the session's format
        {"ROUND(1.005, 2)", 1.01},              // 1.00499999999999989... as a double
        {"ROUND(2.5)", 3},
        {"ROUND(-2.5)", -3},                    // half away from zero
        {"ROUND(0.125, 2)", 0.13},
        {"ROUND(-0.125, 2)", -0.13},
        {"ROUND(1250, -2)", 1300},
        {"ROUND(1249.99, -2)", 1200},
        {"ROUND(999.5)", 1000},
        {"ROUND(0.4, 0)", 0},
        {"TRUNC(NULL)", std::nullopt},
        {"TRUNC(1.5, NULL)", std::nullopt},
        {"ROUND(NULL, 2)", std::nullopt},
    });
}

TEST_P(OracleFunctions, TruncOfDates)
{
    numbers({
        {"TRUNC(:D)", 36526, 36526.75},
        {"TRUNC(:D, 'DD')", 36526, 36526.75},
        {"TRUNC(:D, 'MM')", 36526, 36540.5},       // 15/01/2000 12:00 -> 01/01/2000
        {"TRUNC(:D, 'YYYY')", 36526, 36600.3},     // 15/03/2000 -> 01/01/2000
        {"TRUNC(:D, 'year')", 36526, 36600.3},
        {"TRUNC(:D, 'MM')", 36586, 36600.3},       // 01/03/2000 (2000 is a leap year)
        {"TRUNC(:D)", std::nullopt},
        {"TRUNC(TO_DATE('15/03/2000 10:00'))", 36600},  // a text reads with the session's format
    });
}

TEST_P(OracleFunctions, ToCharOfDates)
{
    texts({
        {"TO_CHAR(:D)", "01/01/2000", 36526.75},
        {"TO_CHAR(:D, 'DD/MM/YYYY HH24:MI:SS')", "01/01/2000 18:00:00", 36526.75},
        {"TO_CHAR(:D, 'HH:MI AM')", "06:00 PM", 36526.75},
        {"TO_CHAR(:D, 'HH12 am')", "12 am", 36526},
        {"TO_CHAR(:D, 'YYYY-MM-DD\"T\"HH24:MI')", "2000-01-01T00:00", 36526},
        {"TO_CHAR(:D, 'YY')", "00", 36526},
        // 01/01/2000 was a Saturday; names in Brazilian Portuguese.
        {"TO_CHAR(:D, 'DY')", "SÁB", 36526},
        {"TO_CHAR(:D, 'DAY')", "SÁBADO       ", 36526},     // padded to SEGUNDA-FEIRA
        {"TO_CHAR(:D, 'FMDay, DD \"de\" Month \"de\" YYYY')", "Sábado, 1 de Janeiro de 2000", 36526},
        {"TO_CHAR(:D, 'fmmonth')", "março", 36586},
        {"TO_CHAR(:D, 'MONTH')", "MARÇO    ", 36586},
        {"TO_CHAR(:D, 'Mon/YY')", "Jan/00", 36526},
        {"TO_CHAR(:D)", kNull},
        {"TO_CHAR(:D, NULL)", kNull, 36526},
    });
}

TEST_P(OracleFunctions, ToDateReadsTheSessionFormatOrAModel)
{
    numbers({
        {"TO_DATE('01/01/2000')", 36526},
        {"TO_DATE('1/1/2000')", 36526},
        {"TO_DATE('01-01-2000')", 36526},                 // any separator stands for one
        {"TO_DATE(' 01/01/2000 ')", 36526},
        {"TO_DATE('01/01/2000 18:00')", 36526.75},
        {"TO_DATE('01/01/2000 18:00:36')", 36526.75 + 36.0 / 86400},
        {"TO_DATE('2000-01-01', 'YYYY-MM-DD')", 36526},
        {"TO_DATE('20000101', 'YYYYMMDD')", 36526},
        {"TO_DATE('01 JAN 2000', 'DD MON YYYY')", 36526},
        {"TO_DATE('01 março 2000', 'DD MONTH YYYY')", 36586},
        {"TO_DATE('01/01/2000 06:00 PM', 'DD/MM/YYYY HH:MI AM')", 36526.75},
        {"TO_DATE('01/01/2000 12:00 AM', 'DD/MM/YYYY HH12:MI AM')", 36526},
        {"TO_DATE('29/02/2000')", 36585},
        {"TO_DATE('31/12/2000')", 36891},
        {"TO_DATE('30/04/2000 06:00')", 36646.25},
        {"TO_DATE('01 Jan 2000', 'DD/MON/YYYY')", 36526},
        {"TO_DATE(36526.5)", 36526.5},                    // numbers are days already
        {"TO_DATE(2958465.5)", 2958465.5},
        {"TO_DATE(NULL)", std::nullopt},
        {"TO_DATE('')", std::nullopt},
        {"TO_DATE('   ')", std::nullopt},
        {"TO_DATE('01/01/2000', NULL)", std::nullopt},
    });
}

TEST_P(OracleFunctions, ToDateErrorsAreOracles)
{
    errors({
        {"TO_DATE('01/13/2000')", "ORA-01843"},
        {"TO_DATE('01/00/2000')", "ORA-01843"},
        {"TO_DATE('01 XYZ 2000', 'DD MON YYYY')", "ORA-01843"},
        {"TO_DATE('32/01/2000')", "ORA-01847"},
        {"TO_DATE('00/01/2000')", "ORA-01847"},
        {"TO_DATE('30/02/2000')", "ORA-01839"},           // a day past the month's end
        {"TO_DATE('29/02/2001')", "ORA-01839"},
        {"TO_DATE('31/04/2000 10:00')", "ORA-01839"},
        {"TO_DATE('ab/01/2000')", "ORA-01858"},
        {"TO_DATE('01/01/2000 xy')", "ORA-01858"},
        {"TO_DATE('01x01x2000')", "ORA-01861"},
        {"TO_DATE('01/01/2000', 'DD \"de\" MM')", "ORA-01861"},
        {"TO_DATE('01/01/2000 10:00:00 x')", "ORA-01830"},
        {"TO_DATE('01/01/2000 99', 'DD/MM/YYYY')", "ORA-01830"},
        {"TO_DATE('01/01/2000 25:00')", "ORA-01850"},
        {"TO_DATE('01/01/2000 10:61')", "ORA-01851"},
        {"TO_DATE('01/01/2000 10:00:60')", "ORA-01852"},
        {"TO_DATE('01/01/0000')", "ORA-01841"},
        {"TO_DATE('01/01/2000', 'QQ')", "ORA-01821"},
        {"TO_DATE(2958466)", "ORA-01841"},                // days past 31/12/9999
        {"TO_DATE(-693594)", "ORA-01841"},
        {"TRUNC(:D, 'XX')", "ORA-01821", 36526},
    });
}

TEST_P(OracleFunctions, ToNumberReadsTheSessionFormat)
{
    numbers({
        {"TO_NUMBER('12,5')", 12.5},
        {"TO_NUMBER(' -3 ')", -3},
        {"TO_NUMBER('+7')", 7},
        {"TO_NUMBER(',5')", 0.5},
        {"TO_NUMBER('5,')", 5},
        {"TO_NUMBER('00012')", 12},
        {"TO_NUMBER(12.5)", 12.5},
        {"TO_NUMBER('   ')", std::nullopt},
        {"TO_NUMBER(NULL)", std::nullopt},
        {"TO_NUMBER('1.234,56', '9G999D99')", 1234.56},
        {"TO_NUMBER('1,234.56', '9,999.99')", 1234.56},
        {"TO_NUMBER('0012', '0000')", 12},
        {"TO_NUMBER('-12', 'S99')", -12},
        {"TO_NUMBER('12-', '99MI')", -12},
        {"TO_NUMBER('12', NULL)", std::nullopt},
    });
    errors({
        {"TO_NUMBER('1.5')", "ORA-01722"},               // '.' is no decimal separator here
        {"TO_NUMBER('abc')", "ORA-01722"},
        {"TO_NUMBER('1,2,3')", "ORA-01722"},
        {"TO_NUMBER('-')", "ORA-01722"},
        {"TO_NUMBER('1 2')", "ORA-01722"},
        {"TO_NUMBER('123', '99')", "ORA-01722"},          // more digits than the model
        {"TO_NUMBER('12,345', '99D9')", "ORA-01722"},
        {"TO_NUMBER('12', '99X')", "ORA-01481"},
        {"TO_CHAR(5, '99X')", "ORA-01481"},
        {"TO_CHAR('abc', '99')", "ORA-01722"},
        {"(1e999 || '')", "ORA-01426"},                  // infinity is no NUMBER
    });
}

// Oracle's conversion reads scientific notation, which is also how large and
// tiny doubles come out as text (FloatToStr: "1E15", "1,5E-7").
TEST_P(OracleFunctions, ToNumberReadsExponentNotation)
{
    numbers({
        {"TO_NUMBER('1E20')", 1e20},
        {"TO_NUMBER('1e20')", 1e20},
        {"TO_NUMBER('1E15')", 1e15},
        {"TO_NUMBER('1,5E-7')", 1.5e-7},
        {"TO_NUMBER('-2,5E+3')", -2500},
        {"TO_NUMBER(',5E1')", 5},
        {"TO_NUMBER('0E99')", 0},
        {"TO_NUMBER('1E-200')", 0},                        // below NUMBER's range: zero
        {"TO_NUMBER(' 12E003 ')", 12000},
    });
    errors({
        {"TO_NUMBER('1E')", "ORA-01722"},
        {"TO_NUMBER('E5')", "ORA-01722"},
        {"TO_NUMBER('1E+')", "ORA-01722"},
        {"TO_NUMBER('1E2,5')", "ORA-01722"},
        {"TO_NUMBER('1E2E3')", "ORA-01722"},
        {"TO_NUMBER('1 E2')", "ORA-01722"},
        {"TO_NUMBER('1E200')", "ORA-01426"},                // beyond NUMBER's range
    });
}

TEST_P(OracleFunctions, SubstrCountsCharacters)
{
    texts({
        {"SUBSTR('abcdef', 0, 2)", "ab"},       // position 0 is 1
        {"SUBSTR('abcdef', 1, 2)", "ab"},
        {"SUBSTR('abcdef', 3)", "cdef"},
        {"SUBSTR('abcdef', -2)", "ef"},         // from the end
        {"SUBSTR('abcdef', -2, 1)", "e"},
        {"SUBSTR('abcdef', 2, 100)", "bcdef"},
        {"SUBSTR('abcdef', 7)", kNull},
        {"SUBSTR('abcdef', -7)", kNull},
        {"SUBSTR('abcdef', 2, 0)", kNull},      // length below 1
        {"SUBSTR('abcdef', 2, -1)", kNull},
        {"SUBSTR('abc', 1.9, 1.9)", "a"},       // decimals dropped
        {"SUBSTR('ação', 2, 2)", "çã"},
        {"SUBSTR(12345, 2, 2)", "23"},
        {"SUBSTR(NULL, 1)", kNull},
        {"SUBSTR('abc', NULL)", kNull},
        {"SUBSTR('abc', 1, NULL)", kNull},
    });
}

TEST_P(OracleFunctions, TrimFamily)
{
    texts({
        {"TRIM('  a b  ')", "a b"},
        {"TRIM('  ')", kNull},
        {"TRIM(NULL)", kNull},
        {"TRIM(5)", "5"},
        {"LTRIM('  a ')", "a "},
        {"RTRIM('  a ')", "  a"},
        {"LTRIM('xxaxx', 'x')", "axx"},
        {"RTRIM('xxaxx', 'x')", "xxa"},
        {"LTRIM('xyzaz', 'zyx')", "az"},       // a set of characters, not a prefix
        {"RTRIM('aaa', 'a')", kNull},
        {"LTRIM('abc', NULL)", kNull},
        {"RTRIM('ação  ')", "ação"},
    });
}

TEST_P(OracleFunctions, UpperAndLowerAreFullUnicode)
{
    texts({
        {"UPPER('ação')", "AÇÃO"},
        {"UPPER('Conta Bancária')", "CONTA BANCÁRIA"},
        {"LOWER('ÁÉÍÕÜ')", "áéíõü"},
        {"UPPER('straße')", "STRASSE"},
        {"UPPER(NULL)", kNull},
        {"LOWER('')", kNull},
    });
}

TEST_P(OracleFunctions, LengthAndInstr)
{
    numbers({
        {"LENGTH('ação')", 4},
        {"LENGTH(12.5)", 4},                   // '12,5'
        {"LENGTH(NULL)", std::nullopt},
        {"LENGTH('')", std::nullopt},
        {"INSTR('abcabc', 'b')", 2},
        {"INSTR('abcabc', 'b', 3)", 5},
        {"INSTR('abcabc', 'b', 1, 2)", 5},
        {"INSTR('abcabc', 'b', 1, 3)", 0},
        {"INSTR('abcabc', 'b', -1)", 5},        // backwards from the last character
        {"INSTR('abcabc', 'b', -3)", 2},
        {"INSTR('abcabc', 'b', -1, 2)", 2},
        {"INSTR('abcabc', 'bc', -1)", 5},
        {"INSTR('abcabc', 'x')", 0},
        {"INSTR('abcabc', 'b', 0)", 0},
        {"INSTR('ação', 'ã')", 3},
        {"INSTR('abc', NULL)", std::nullopt},
        {"INSTR(NULL, 'a')", std::nullopt},
        {"LENGTH(LPAD('a', 100000))", 4000},   // padding stops at the longest VARCHAR2
    });
    errors({{"INSTR('abc', 'b', 1, 0)", "ORA-01428"}});
}

TEST_P(OracleFunctions, PadAndReplace)
{
    texts({
        {"LPAD('7', 3, '0')", "007"},
        {"LPAD('ab', 4)", "  ab"},
        {"LPAD('abc', 2)", "ab"},               // cut when shorter
        {"LPAD('ab', 5, 'xy')", "xyxab"},
        {"RPAD('ab', 5, 'xy')", "abxyx"},
        {"RPAD('ação', 6, '-')", "ação--"},
        {"LPAD('ab', 0)", kNull},
        {"LPAD('a', 3, NULL)", kNull},
        {"RPAD(NULL, 3)", kNull},
        {"REPLACE('abcabc', 'b', 'X')", "aXcaXc"},
        {"REPLACE('abcabc', 'b')", "acac"},
        {"REPLACE('abcabc', 'b', NULL)", "acac"},
        {"REPLACE('abc', NULL, 'x')", "abc"},
        {"REPLACE('aaa', 'a')", kNull},
        {"REPLACE(NULL, 'a', 'b')", kNull},
        {"REPLACE('ação', 'çã', 'ca')", "acao"},
    });
}

TEST_P(OracleFunctions, LikeIsCaseSensitive)
{
    numbers({
        {"CASE WHEN 'abc' LIKE 'a%' THEN 1 WHEN NOT ('abc' LIKE 'a%') THEN 0 END", 1},
        {"CASE WHEN 'abc' LIKE 'A%' THEN 1 WHEN NOT ('abc' LIKE 'A%') THEN 0 END", 0},
        {"CASE WHEN 'abc' LIKE '_b_' THEN 1 WHEN NOT ('abc' LIKE '_b_') THEN 0 END", 1},
        {"CASE WHEN 'abc' LIKE '__' THEN 1 WHEN NOT ('abc' LIKE '__') THEN 0 END", 0},
        {"CASE WHEN 'ação' LIKE 'a_ão' THEN 1 WHEN NOT ('ação' LIKE 'a_ão') THEN 0 END", 1},            // '_' is one character, not one byte
        {"CASE WHEN 'abc' LIKE '%c' THEN 1 WHEN NOT ('abc' LIKE '%c') THEN 0 END", 1},
        {"CASE WHEN 'abc' LIKE '%d%' THEN 1 WHEN NOT ('abc' LIKE '%d%') THEN 0 END", 0},
        {"CASE WHEN 'aXbXc' LIKE '%X%X%' THEN 1 WHEN NOT ('aXbXc' LIKE '%X%X%') THEN 0 END", 1},
        {"CASE WHEN 'abc' LIKE 'abc%' THEN 1 WHEN NOT ('abc' LIKE 'abc%') THEN 0 END", 1},
        {"CASE WHEN 'ab' LIKE 'abc' THEN 1 WHEN NOT ('ab' LIKE 'abc') THEN 0 END", 0},
        {"CASE WHEN 'a%c' LIKE 'a\\%c' ESCAPE '\\' THEN 1 WHEN NOT ('a%c' LIKE 'a\\%c' ESCAPE '\\') THEN 0 END", 1},
        {"CASE WHEN 'abc' LIKE 'a\\%c' ESCAPE '\\' THEN 1 WHEN NOT ('abc' LIKE 'a\\%c' ESCAPE '\\') THEN 0 END", 0},
        {"CASE WHEN 'a_c' LIKE 'a!_c' ESCAPE '!' THEN 1 WHEN NOT ('a_c' LIKE 'a!_c' ESCAPE '!') THEN 0 END", 1},
        {"CASE WHEN 'a!c' LIKE 'a!!c' ESCAPE '!' THEN 1 WHEN NOT ('a!c' LIKE 'a!!c' ESCAPE '!') THEN 0 END", 1},
        {"CASE WHEN NULL LIKE '%' THEN 1 WHEN NOT (NULL LIKE '%') THEN 0 END", std::nullopt},
        {"CASE WHEN '' LIKE '%' THEN 1 WHEN NOT ('' LIKE '%') THEN 0 END", std::nullopt},
        {"CASE WHEN 'abc' LIKE NULL THEN 1 WHEN NOT ('abc' LIKE NULL) THEN 0 END", std::nullopt},
    });
    errors({
        {"CASE WHEN 'abc' LIKE 'a\\c' ESCAPE '\\' THEN 1 WHEN NOT ('abc' LIKE 'a\\c' ESCAPE '\\') THEN 0 END", "ORA-01424"},
        {"CASE WHEN 'abc' LIKE 'a%' ESCAPE 'xy' THEN 1 WHEN NOT ('abc' LIKE 'a%' ESCAPE 'xy') THEN 0 END", "ORA-01425"},
    });
}

TEST_P(OracleFunctions, Nvl2ChoosesByTheFirstAndTakesTheTypeOfItsResults)
{
    numbers({
        {"NVL2(NULL, 1, '2')", 2},
        {"(NVL2(NULL, 1, '2') + 1)", 3},              // '2' became a number
        {"NVL2('x', 1, 2)", 1},
        {"NVL2('', 1, 2)", 2},                         // '' is NULL
        {"NVL2(:D, :D + 1, NULL)", 36527, 36526},
        {"NVL2(:D, 1, NULL)", std::nullopt},
    });
    texts({
        {"NVL2('x', 'com', NULL)", "com"},
        {"NVL2(0, 'com', 'sem')", "com"},
        {"NVL2(NULL, 'com', 'sem')", "sem"},
        {"NVL2(NULL, 'com', 5)", "5"},                 // 5 became a text
    });
    errors({
        {"NVL2(1, 2)", "ORA-00909"},
    });
}

TEST_P(OracleFunctions, GreatestAndLeast)
{
    numbers({
        {"GREATEST(1, 5, 3)", 5},
        {"LEAST(1, 5, 3)", 1},
        {"GREATEST(1, NULL, 3)", std::nullopt},
        {"GREATEST(2, '10')", 10},               // the first argument is a number
        {"LEAST(36526.75, 36526.5)", 36526.5},
    });
    texts({
        {"GREATEST('b', 'abc')", "b"},
        {"GREATEST('2', '10')", "2"},            // texts compare as texts
        {"LEAST('b', 'abc')", "abc"},
        {"GREATEST('Á', 'Z')", "Á"},             // binary order
        {"LEAST('a', NULL)", kNull},
    });
    errors({
        {"GREATEST(1, 'x')", "ORA-01722"},
    });
}

// Days of 31/12/9999 and 01/01/0001, the last and first dates a DATE holds,
// are 2958465 and -693593.
TEST_P(OracleFunctions, DivisionAndDaysAddedToADate)
{
    numbers({
        {"(5 / 2)", 2.5},
        {"(-7 / 2)", -3.5},
        {"('1,5' / 0.5)", 3},                 // a text converts with the session's format
        {"(NULL / 0)", std::nullopt},
        {"(1 / NULL)", std::nullopt},
        {"(:D + 1.5)", 45293.5, 45292},
        {"(:D + -45292)", 0, 45292},
        {"(TO_DATE('01/01/2024') + 1)", 45293},      // a text reads as a date in the session's format
        {"(:D + 1)", 2958465, 2958464},
        {"(:D + 0.5)", 2958465.5, 2958465},     // 31/12/9999 at noon
        {"(:D + -1)", -693593, -693592},
        {"(:D + 1)", std::nullopt},
        {"(:D - 1)", 2958464, 2958465},
    });
    errors({
        {"(1 / 0)", "ORA-01476"},
        {"(0 / 0.0)", "ORA-01476"},
        {"(1 / '0')", "ORA-01476"},
        {"(:D + 1)", "ORA-01841", 2958465},
        {"(:D + -0.5)", "ORA-01841", -693593},
        {"(:D + 1e300)", "ORA-01841", 0},
        {"(:D - 1)", "ORA-01841", -693593},
    });
}

// SUM adds up as NUMBER does: exact to the cent however many amounts, where
// a plain sum of doubles drifts; NULLs are skipped, and only NULLs give NULL.
TEST_P(OracleFunctions, SumOfAmountsIsExact)
{
    home_->runNative("CREATE TABLE VELTA_FIN.CENTAVOS (K NUMBER, V NUMBER);"
                     "WITH RECURSIVE N(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM N WHERE K < 10000)"
                     " INSERT INTO VELTA_FIN.CENTAVOS SELECT K, 0.01 FROM N;",
                     "CREATE TABLE velta_fin.centavos (k numeric, v numeric);"
                     "INSERT INTO velta_fin.centavos SELECT k, 0.01 FROM generate_series(1, 10000) k;");
    EXPECT_EQ(numberOf(query("SELECT SUM(V) FROM VELTA_FIN.CENTAVOS").value), 100.0);
    EXPECT_EQ(numberOf(query("SELECT SUM(V) FROM (SELECT 0.1 V FROM DUAL UNION ALL SELECT 0.2 FROM DUAL"
                             " UNION ALL SELECT NULL FROM DUAL)").value),
              0.3);
    EXPECT_EQ(numberOf(query("SELECT SUM(V) FROM (SELECT 1234567.89 V FROM DUAL UNION ALL SELECT -1234567.88 FROM DUAL)")
                           .value),
              0.01);
    EXPECT_TRUE(query("SELECT SUM(V) FROM (SELECT NULL V FROM DUAL)").value.isEmptyOrNull());
    // As a running total over a window, exactly too. (A sliding frame, where
    // amounts also leave the sum, is no syntax of the ERP's statements: the
    // embedded runtime's own case is in test_embedded_runtime.cpp.)
    const Outcome window = query(
        "SELECT SUM(V) OVER (ORDER BY K) FROM"
        " (SELECT 1 K, 0.1 V FROM DUAL UNION ALL SELECT 2, 0.2 FROM DUAL UNION ALL SELECT 3, 0.7 FROM DUAL)"
        " ORDER BY K DESC");
    EXPECT_EQ(window.error, "");
    EXPECT_EQ(numberOf(window.value), 1.0);
}

TEST_P(OracleFunctions, ErrorMessagesCarryTheOracleCodeAndText)
{
    EXPECT_EQ(eval("TO_NUMBER('abc')").error, "ORA-01722: número inválido");
    if (judged("TO_DATE('01/13/2000')")) {
        EXPECT_EQ(eval("TO_DATE('01/13/2000')").error, "ORA-01843: mês inválido");
    }
    if (judged("TO_DATE('01/01/2000 10:00:00 x')")) {
        EXPECT_EQ(eval("TO_DATE('01/01/2000 10:00:00 x')").error,
                  "ORA-01830: a máscara de formato de data termina antes de converter toda a string de entrada");
    }
}

TEST_P(OracleFunctions, SysdateIsNowInWholeSeconds)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const Outcome out = eval("SYSDATE");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    ASSERT_EQ(out.kind, db::FieldKind::DateTime);
    const double days = numberOf(out.value);
    const double seconds = (days - std::floor(days)) * 86400;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-4);
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime now = epoch.addMSecs(static_cast<qint64>(std::llround(days * 86400000.0)));
    EXPECT_LE(before, now);
    EXPECT_GE(after, now);
}

TEST_P(OracleFunctions, FunctionsWorkOnStoredRows)
{
    // Texts, numbers, NULLs and '' as a statement reads them from a table.
    home_->runNative("CREATE TABLE VELTA_FIN.T (K NUMBER, N NUMBER, V VARCHAR2(10));",
                     "CREATE TABLE velta_fin.t (k numeric, n numeric, v varchar(10));");
    for (const char* row : {"INSERT INTO VELTA_FIN.T VALUES (1, NULL, 'ação')", "INSERT INTO VELTA_FIN.T VALUES (2, 12.5, NULL)",
                            "INSERT INTO VELTA_FIN.T VALUES (3, NULL, NULL)", "INSERT INTO VELTA_FIN.T VALUES (4, NULL, '')"})
        connection().execute(QString::fromUtf8(row), {});
    const std::unique_ptr<db::Cursor> cursor =
        connection().execute(QStringLiteral("SELECT '[' || UPPER(V) || ']' || N FROM VELTA_FIN.T ORDER BY K"), {});
    QStringList texts;
    std::vector<db::Variant> row;
    while (cursor->fetch(row))
        texts << row.front().toString();
    EXPECT_EQ(texts.join(QLatin1Char(';')).toStdString(), "[AÇÃO];[]12,5;[];[]");
}

INSTANTIATE_TEST_SUITE_P(Homes, OracleFunctions, ::testing::ValuesIn(testsupport::everyHome()),
                         testsupport::HomeName());

} // namespace
