#pragma once

#include <QString>

#include <optional>

namespace db::sqlite {

// Date texts of the embedded database's session. Dates travel as db::Days
// (db/DateTime.h). The session's
// formats are fixed:
//   NLS_DATE_FORMAT      'DD/MM/YYYY'            (TO_CHAR(date), DATE -> text)
//   date with time       'DD/MM/YYYY HH24:MI:SS'
//   NLS_DATE_LANGUAGE    Brazilian Portuguese    (DAY, DY, MONTH, MON)
// Failures throw db::Error with Oracle's code and text.

inline constexpr const char* kSessionDateFormat = "DD/MM/YYYY";

// TO_CHAR(date, fmt): DD MM YYYY YY HH24 HH HH12 MI SS AM PM DY DAY MON MONTH,
// "quoted" literals, punctuation and the FM toggle.
QString formatDate(double days, const QString& model);

// TO_DATE(text[, fmt]). Without a format the session's: 'DD/MM/YYYY'
// optionally followed by ' HH24:MI' or ' HH24:MI:SS'. Blanks only read as
// NULL. Fields the text leaves out take the server's defaults (current year
// and month, day 1, midnight).
std::optional<double> parseDate(const QString& text, const QString& model = QString());

// TRUNC(date, fmt): 'DD' (default) drops the time, 'MM' goes to the first of
// the month, 'YYYY' / 'YEAR' to the first of January.
double truncDate(double days, const QString& model = QStringLiteral("DD"));
// ROUND(date, model): half a day, the 16th of a month and the 1st of July
// round up.
double roundDate(double days, const QString& model);

// A DATE holds the years 1 to 9999: ORA-01841 for days outside them (and for
// a value that is no number at all).
void checkDateRange(double days);

// The local date and time now, whole seconds (SYSDATE).
double sysdate();

} // namespace db::sqlite
