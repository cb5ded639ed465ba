// The embedded runtime of the Oracle functions below SQL, where it has
// mechanisms of its own that the server home does not share: the numbers'
// decimal route in C++, a sum's inverse step in a sliding window, day numbers
// no DATE literal writes, and the SQLite storage class a result keeps (an
// integer stays an INTEGER, which the driver's callers never see but the
// engine's own comparisons and indexes do). Every function's results
// through SQL are in test_oracle_functions.cpp, on both homes.

#include "platform/db/Decimal.h"
#include "platform/db/sqlite/OracleNumberFormat.h"
#include "platform/db/sqlite/OracleTranslator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <iomanip>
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

class EmbeddedRuntime : public ::testing::Test {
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

TEST_F(EmbeddedRuntime, TruncOfAnIntegerStaysAnInteger)
{
    EXPECT_EQ(eval("ORA_TRUNC_NUM(7)").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ORA_ROUND_NUM(1250, -2)").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ORA_TRUNC_NUM(7.5)").type, SQLITE_FLOAT);
}


TEST_F(EmbeddedRuntime, ToNumberGivesIntegersForWholeNumbers)
{
    EXPECT_EQ(eval("ORA_TO_NUMBER('42')").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ORA_TO_NUMBER('42,5')").type, SQLITE_FLOAT);
}

// The sum is also a window function whose frame may slide: amounts leave
// it as exactly as they came in (SQLite's inverse step of an aggregate).
TEST_F(EmbeddedRuntime, ASlidingWindowSumStaysExact)
{
    EXPECT_EQ(eval("ORA_SUM(v) OVER (ORDER BY k ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM"
                   " (SELECT 1 AS k, 0.1 AS v UNION ALL SELECT 2, 0.2 UNION ALL SELECT 3, 0.7) ORDER BY k DESC")
                  .real,
              0.9);
}

// Day numbers are how the embedded home stores a date; some no statement
// can write as a DATE: a fraction of a second, days far past the calendar.
// The runtime still answers them as Oracle would its nearest DATE.
TEST_F(EmbeddedRuntime, DayNumbersNoDateLiteralWrites)
{
    EXPECT_EQ(eval("ORA_TO_CHAR_DATE(36526 + 59.6 / 86400, 'HH24:MI:SS')").text, "00:01:00");   // nearest second
    EXPECT_EQ(eval("ORA_TO_CHAR_DATE(1e9)").error.substr(0, 9), "ORA-01841");               // beyond 31/12/9999
    EXPECT_EQ(eval("ORA_TRUNC_DATE(-1e9, 'MM')").error.substr(0, 9), "ORA-01841");
}

// The parser refuses a call without arguments before it runs; the runtime
// function refuses one too, with Oracle's code for it.
TEST_F(EmbeddedRuntime, GreatestWithoutArgumentsIsRefused)
{
    EXPECT_EQ(eval("ORA_GREATEST()").error.substr(0, 9), "ORA-00938");
}

} // namespace
