#pragma once

#include "FormatSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace ui {

// The platform's text conversions of numbers and dates, driven by the
// process's format settings. Date patterns use the platform's tokens: d, dd,
// m, mm, yy, yyyy and '/' (the date separator); time patterns h, hh, n, nn,
// s, ss and ':'.

// A float in the general form with 15 significant digits: fixed-point when
// there are at most 15 integer digits and the magnitude is at least 0.00001,
// otherwise scientific ("1,5E-7", "1E20"). Trailing zeros are dropped.
QString floatToText(double value, const FormatSettings& fs = FormatSettings::process());
// The same with `digits` significant digits (7 suits single precision).
QString floatToText(double value, int digits, const FormatSettings& fs = FormatSettings::process());

QString formatDate(const QDate& date, const QString& pattern, const FormatSettings& fs = FormatSettings::process());
QString formatTime(const QTime& time, const QString& pattern);

QString dateToText(const QDate& date, const FormatSettings& fs = FormatSettings::process());
QString timeToText(const QTime& time, const FormatSettings& fs = FormatSettings::process());
// The short date, followed by a blank and the long time unless it is midnight.
QString dateTimeToText(const QDateTime& dateTime, const FormatSettings& fs = FormatSettings::process());

// Text to number: blanks around are allowed; an optional sign, digits, the
// decimal separator and an exponent; no thousands separators. Empty optional
// when the text is no number.
std::optional<double> textToFloat(const QString& text, const FormatSettings& fs = FormatSettings::process());
// A 32-bit whole number (blanks around allowed).
std::optional<int> textToInt(const QString& text);
// A date in the order of the short date format, with the date separator; a
// two-digit year reads as 19xx/20xx within 50 years of 2000.
std::optional<QDate> textToDate(const QString& text, const FormatSettings& fs = FormatSettings::process());

} // namespace ui
