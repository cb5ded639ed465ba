#pragma once

#include <QDate>
#include <QDateTime>

namespace db {

// The one date type: date-times travel as a count of days since 30/12/1899
// (the epoch, stated here only) with the time of day as the fraction of a
// day, the way the host's platform stores them.
using Days = double;

Days toDays(const QDate& date);
Days toDays(const QDateTime& dateTime);
QDate dateFromDays(Days days);
QDateTime dateTimeFromDays(Days days);

// Whole days (the time dropped), also right for dates before the epoch.
Days truncDays(Days days);

} // namespace db
