#include "DateTime.h"

#include <cmath>

namespace db {

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

} // namespace

Days toDays(const QDate& date)
{
    return static_cast<double>(kEpoch.daysTo(date));
}

Days toDays(const QDateTime& dateTime)
{
    const double days = toDays(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the whole part counts backwards while the time still
    // counts forwards: -1.25 is 29/12/1899 06:00.
    return days < 0 ? days - fraction : days + fraction;
}

Days truncDays(Days days)
{
    return std::trunc(days);
}

QDate dateFromDays(Days days)
{
    return kEpoch.addDays(static_cast<qint64>(std::trunc(days)));
}

QDateTime dateTimeFromDays(Days days)
{
    const double whole = std::trunc(days);
    // Round to the millisecond so that 0.5 day reads as 12:00:00.000 exactly.
    qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        date = date.addDays(days < 0 ? -1 : 1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace db
