#pragma once

#include "platform/text/FormatSettings.h"

#include <QChar>
#include <QString>

namespace controls {

// The texts of the numeric edit box, apart from the widget so that the rules
// can be read and tested on their own.

// Reads a number out of whatever the box holds: digits and the first decimal
// separator count, everything else (signs, thousands separators, letters, a
// second separator) is skipped; a leading '-' negates a text that holds any
// digit or separator. A text without digits reads as 0; reading never fails.
double textToValue(const QString& text, QChar decimalSeparator);

// The fixed form: exactly `decimals` digits after the decimal separator (none
// and no separator for 0), a leading '-' for negatives, no grouping. Rounds
// half away from zero on the value's 17 significant decimal digits (all a
// double holds); a value that rounds to zero prints without a sign.
QString fixedForm(double value, int decimals,
                  const ui::FormatSettings& settings = ui::FormatSettings::process());

// The number form: the fixed form with the integer digits grouped in threes
// by the thousands separator (no grouping when the separator is unset).
QString numberForm(double value, int decimals,
                   const ui::FormatSettings& settings = ui::FormatSettings::process());

} // namespace controls
