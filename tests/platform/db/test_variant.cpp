#include "platform/db/DateTime.h"
#include "platform/db/Variant.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, DaysCountFromTheLastDayOf1899)
{
    EXPECT_EQ(db::toDays(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(db::toDays(QDate(1900, 1, 1)), 2.0);
    EXPECT_EQ(db::toDays(QDate(2024, 3, 15)), 45366.0);
    EXPECT_EQ(db::toDays(QDateTime(QDate(2024, 3, 15), QTime(18, 0))), 45366.75);
    EXPECT_EQ(db::dateTimeFromDays(45366.75), QDateTime(QDate(2024, 3, 15), QTime(18, 0)));
    EXPECT_EQ(db::dateFromDays(45366.999), QDate(2024, 3, 15));
}

TEST(DateTime, TimeBeforeTheEpochCountsForwards)
{
    // -1.25 is 29/12/1899 06:00 in the platform's encoding.
    EXPECT_EQ(db::toDays(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(db::dateTimeFromDays(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

TEST(DateTime, RoundsToTheMillisecondWithoutFallingIntoThePreviousSecond)
{
    const double almostMidnight = 45366.0 + (86400.0 - 0.0001) / 86400.0;
    EXPECT_EQ(db::dateTimeFromDays(almostMidnight), QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
}

TEST(Variant, KeepsItsKind)
{
    EXPECT_EQ(db::Variant().type(), db::VarType::Empty);
    EXPECT_EQ(db::Variant::fromUInt8(3).type(), db::VarType::UInt8);
    EXPECT_EQ(db::Variant::fromInt16(3).type(), db::VarType::Int16);
    EXPECT_NE(db::Variant::fromInt16(3), db::Variant::fromInt32(3));
    EXPECT_TRUE(db::Variant::fromCurrency(1.5).isNumeric());
    EXPECT_FALSE(db::Variant::fromDateTime(1.5).isNumeric());
}

TEST(Variant, Conversions)
{
    EXPECT_DOUBLE_EQ(db::Variant::fromCurrency(12.34567).toDouble(), 12.3457);
    EXPECT_EQ(db::Variant::fromDouble(2.5).toInt32(), 3);
    EXPECT_EQ(db::Variant::fromString(" 42 ").toInt32(), 42);
    EXPECT_DOUBLE_EQ(db::Variant::fromString("1,5").toDouble(), 1.5);
    EXPECT_THROW(db::Variant::fromString("abc").toDouble(), std::runtime_error);
    EXPECT_EQ(db::Variant::null().toString(), QString());
    EXPECT_EQ(db::Variant::fromDateTime(45366.75).toString(), "2024-03-15 18:00:00");
    EXPECT_EQ(db::Variant::fromDateTime(45366).toString(), "2024-03-15");
}

} // namespace
