#include "host/ClockCheck.h"

#include "platform/db/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockCheck, MoreThanThreeHoursEitherWayDisagrees)
{
    // A server time with seconds, so that the offsets are not binary-exact
    // fractions of a day.
    const QDateTime server(QDate(2024, 3, 5), QTime(10, 17, 23));
    const struct {
        const char* why;
        qint64 localMinusServerSecs;
        bool disagree;
    } cases[] = {
        {"same time", 0, false},
        {"local 2 h 59 min ahead", 2 * 3600 + 59 * 60, false},
        {"local 2 h 59 min behind", -(2 * 3600 + 59 * 60), false},
        {"local exactly 3 h ahead", 3 * 3600, false},
        {"local exactly 3 h behind", -3 * 3600, false},
        {"local 3 h 1 s ahead", 3 * 3600 + 1, true},
        {"local 3 h 01 min ahead", 3 * 3600 + 60, true},
        {"local 3 h 01 min behind", -(3 * 3600 + 60), true},
        {"a day apart", 86400, true},
    };
    for (const auto& c : cases) {
        const double local = db::toDays(server.addSecs(c.localMinusServerSecs));
        EXPECT_EQ(host::clocksDisagree(db::toDays(server), local), c.disagree) << c.why;
    }
}

} // namespace
