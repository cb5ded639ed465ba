#pragma once

#include <QDate>
#include <QDateTime>

namespace db {

// Date-times travel as a count of days since 30/12/1899 with the time of day
// as the fraction of a day, the way the host's platform stores them.
using Days = double;

double toDays(const QDate& date);
double toDays(const QDateTime& dateTime);
QDate dateFromDays(double days);
QDateTime dateTimeFromDays(double days);

// Whole days (the time dropped), also right for dates before 1899.
double truncDays(double days);

} // namespace db
