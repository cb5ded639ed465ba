#pragma once

#include "OracleDecimal.h"

#include <QString>

#include <optional>

namespace db::sqlite {

// Number texts of the embedded database's session. The session's numeric
// characters are fixed: decimal separator ',' and group separator '.'
// (NLS_NUMERIC_CHARACTERS = ',.'). Failures throw db::Error with Oracle's code
// and text ("ORA-01722: número inválido").

// TO_CHAR(n) without a format: the shortest exact decimal, ',' as decimal
// separator, no group separator, no leading zero before the separator
// (0.5 -> ",5"); scientific notation only beyond 40 characters.
QString numberText(const Decimal& value);

// TO_CHAR(n, fmt) with the elements 9 0 D G . , S MI $ and the FM prefix.
QString formatNumber(const Decimal& value, const QString& model);

// TO_NUMBER(text): blanks around, an optional sign, digits with ',' as the
// decimal separator, optionally an exponent ("1E20", "1,5E-7"). Blanks only
// read as NULL.
std::optional<Decimal> parseNumber(const QString& text);
// TO_NUMBER(text, fmt) with the same elements as formatNumber.
std::optional<Decimal> parseNumber(const QString& text, const QString& model);

// TRUNC(n, places) and ROUND(n, places) of a binary double as Oracle's decimal
// NUMBER would do them: the double is first read as its 15 significant digits
// (0.29 * 100 = 28.999999999999996 reads as 29), then cut or rounded half away
// from zero. Negative places act left of the decimal point.
double truncNumber(double value, int places);
double roundNumber(double value, int places);
// The whole number k when `value` reads as the decimal k / 10^places of at
// most 15 digits (12.34 with 2 places gives 1234); nullopt otherwise.
std::optional<long long> scaledExactly(double value, int places);
// The double nearest to the value's 15 significant digits: what a sum of
// binary doubles is worth as a decimal NUMBER (0.1 + 0.2 gives 0.3).
double decimalReading(double value);

} // namespace db::sqlite
