#pragma once

#include "FormatSettings.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace ui {

// The display masks of the platform, in one place: numbers as the classic
// FormatFloat renders them and date-times as FormatDateTime does, with the
// process's separators.
//
// Number masks: '0' digit, '#' optional digit, ',' anywhere in the integer
// part switches thousands grouping on, '.' decimal point, ';' separates the
// sections positive;negative;zero, text in quotes and any other character is
// copied as it stands. The value is rounded half away from zero on its
// decimal digits (a double is read with 17 significant digits first). A
// negative value printed with the positive section gets a leading minus, also
// when it rounds to zero ("-0,00"); the zero section serves an exact zero
// only; an empty negative or zero section falls back to the positive one.
// Scientific notation ("E+") is not offered.
//
// Date-time masks: d dd m mm yy yyyy h hh n nn s ss z zzz (m and mm after an
// hour mean minutes), c (short date, then the long time when there is a time),
// ddddd (short date), '/' the date separator, quoted text copied. Day and
// month names are not offered.
QString formatFloat(const QString& mask, double value,
                    const FormatSettings& settings = FormatSettings::process());

// As formatFloat, for an exact decimal written with '.' as the point and an
// optional leading '-' ("-1234.565"): totals kept as scaled integers print
// without a detour through binary floating point.
QString formatDecimal(const QString& mask, const QString& decimalText,
                      const FormatSettings& settings = FormatSettings::process());

QString formatDateTime(const QString& mask, const QDateTime& value,
                       const FormatSettings& settings = FormatSettings::process());

// The plain text of a number (FloatToStr: 15 significant digits, no grouping).
QString floatToStr(double value, const FormatSettings& settings = FormatSettings::process());

// The text a field without a mask shows: numbers as floatToStr, dates in the
// short date format (with the long time when there is one), texts as they
// are, null as nothing.
QString plainText(const QVariant& value, const FormatSettings& settings = FormatSettings::process());

// A value through a mask: numbers with formatFloat, date-times with
// formatDateTime, anything else as plainText. An empty mask gives plainText;
// a null gives nothing.
QString formatValue(const QString& mask, const QVariant& value,
                    const FormatSettings& settings = FormatSettings::process());

} // namespace ui
