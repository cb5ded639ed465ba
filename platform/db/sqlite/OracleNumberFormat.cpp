/*
 * Turns decimals into text and text into decimals by the session's comma-decimal conventions or a
 * format model, and cuts, rounds and cleans doubles by their decimal reading. Both model routes
 * first parse the model into slots: output rounds to its fraction slots, lays digits over the
 * integer slots and then adds sign and padding, while input uses the same slots as limits on what
 * the text may hold. Text that is no number raises 1722, a bad model 1481, and an exponent that is
 * too large 1426. The double functions try exact scaling by a power of ten first and go through a
 * Decimal of 15 digits only when that fails.
 */
#include "OracleNumberFormat.h"

#include "../Error.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace db::sqlite {

namespace {

// Shared by numberText, parseNumber without a model and the model letter D, so a text written by
// one is read back by the other. A change here must reach all three together.
constexpr char kSessionDecimal = ',';
constexpr char kSessionGroup = '.';
// Compared with the whole text, so the minus and the decimal comma count as well as the digits.
constexpr int kMaxPlainLength = 40;
// Digits of a double that are decimal-exact (DBL_DIG).
constexpr int kExactDigits = 15;

[[noreturn]] void invalidNumber()
{
    throw db::Error::oracle(1722, QStringLiteral("número inválido"));
}

// oraToCharAny depends on this code: on 1481 with a numeric argument it tries the model again as a
// date format.
[[noreturn]] void invalidModel()
{
    throw db::Error::oracle(1481, QStringLiteral("modelo de formato de número inválido"));
}

// A parsed number format model.
struct NumberModel {
    enum class Sign { Default, LeadingS, TrailingS, TrailingMI };
    struct Slot {
        // In a digit slot groupChar is 0 and is not read.
        char kind;        // '9', '0', or 'G' for a group separator
        char groupChar;   // the separator printed for 'G'
    };

    bool fillMode = false;          // FM: no padding, no trailing '9' zeros
    Sign sign = Sign::Default;
    bool dollar = false;
    std::vector<Slot> integerSlots;
    bool hasDecimal = false;
    char decimalChar = kSessionDecimal;
    std::vector<char> fractionSlots;   // '9' or '0'
    int length = 0;                    // characters of the model without FM

    int integerDigitSlots() const
    {
        int count = 0;
        for (const Slot& s : integerSlots)
            count += s.kind != 'G';
        return count;
    }
    // The width of a padded result; also the count of '#' on overflow.
    int width() const { return length + (sign == Sign::Default ? 1 : 0); }

    static NumberModel parse(const QString& text);
};

// Matches letters in either case and accepts FM only at the front. The checks on position (S at
// either end, MI as the last two characters, no group separator after the decimal mark) make the
// slots usable later without further tests. A model without a digit slot, the empty one included,
// is invalid.
NumberModel NumberModel::parse(const QString& text)
{
    NumberModel m;
    const QString upper = text.toUpper();
    qsizetype i = 0;
    if (upper.startsWith(QLatin1String("FM"))) {
        m.fillMode = true;
        i = 2;
    }
    const qsizetype first = i;
    bool anyDigit = false;
    for (; i < upper.size(); ++i) {
        const QChar c = upper.at(i);
        const bool last = i == upper.size() - 1;
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            anyDigit = true;
            if (m.hasDecimal)
                m.fractionSlots.push_back(c.toLatin1());
            else
                m.integerSlots.push_back({c.toLatin1(), 0});
        } else if (c == QLatin1Char('D') || c == QLatin1Char('.')) {
            if (m.hasDecimal)
                invalidModel();
            m.hasDecimal = true;
            // D and G follow the session, while '.' and ',' stand for themselves: 1234.5 prints as
            // 1.234,50 under '9G999D99' and as 1,234.50 under '9,999.99'.
            m.decimalChar = c == QLatin1Char('D') ? kSessionDecimal : '.';
        } else if (c == QLatin1Char('G') || c == QLatin1Char(',')) {
            // A separator needs a digit slot before it, so the first integer slot is a digit slot.
            if (m.hasDecimal || m.integerSlots.empty())
                invalidModel();
            m.integerSlots.push_back({'G', c == QLatin1Char('G') ? kSessionGroup : ','});
        } else if (c == QLatin1Char('S') && m.sign == Sign::Default && (i == first || last)) {
            m.sign = i == first ? Sign::LeadingS : Sign::TrailingS;
        } else if (c == QLatin1Char('M') && m.sign == Sign::Default && i == upper.size() - 2
                   && upper.at(i + 1) == QLatin1Char('I')) {
            m.sign = Sign::TrailingMI;
            ++i;   // MI takes one position of the result, like S
        } else if (c == QLatin1Char('$') && !m.dollar) {
            // Only the presence of '$' is kept, not its place; formatNumber prints it directly
            // before the number.
            m.dollar = true;
        } else {
            invalidModel();
        }
        // Counts one per pass of the loop, so MI adds one and '999MI' has length 4. FM was skipped
        // before the loop and adds nothing.
        ++m.length;
    }
    if (!anyDigit)
        invalidModel();
    return m;
}

// The digits and group separators of the integer part that get printed,
// right-aligned over the slots; the count of slots left unprinted.
struct IntegerPart {
    QString text;
    int unprinted = 0;
};

// The caller must have checked that the digits fit the digit slots, since surplus leading digits
// would be dropped silently. Under '9G990' the digits "12" give "12" with three slots unprinted;
// under '0G999' they give "0.012", because the leading '0' forces zeros and with them the
// separator.
IntegerPart layIntegerPart(const NumberModel& m, const std::string& digits)
{
    const auto& layout = m.integerSlots;
    // A '0' slot prints zeros from there to the decimal point.
    std::size_t firstForced = layout.size();
    for (std::size_t k = 0; k < layout.size(); ++k) {
        if (layout[k].kind == '0') {
            firstForced = k;
            break;
        }
    }
    std::vector<QChar> out(layout.size());
    std::vector<bool> printed(layout.size(), false);
    int digitIndex = static_cast<int>(digits.size()) - 1;
    bool printedToTheLeft = false;
    // Right to left for the digits, then left to right for the separators.
    for (std::size_t k = layout.size(); k-- > 0;) {
        if (layout[k].kind == 'G')
            continue;
        if (digitIndex >= 0) {
            out[k] = QLatin1Char(digits[static_cast<std::size_t>(digitIndex--)]);
            printed[k] = true;
        } else if (k >= firstForced) {
            out[k] = QLatin1Char('0');
            printed[k] = true;
        }
    }
    IntegerPart part;
    for (std::size_t k = 0; k < layout.size(); ++k) {
        // A separator shows only when something to its left was printed, which is known only once
        // all digits are placed; hence the second pass.
        if (layout[k].kind == 'G') {
            printed[k] = printedToTheLeft;
            out[k] = QLatin1Char(layout[k].groupChar);
        }
        printedToTheLeft = printedToTheLeft || printed[k];
        if (printed[k])
            part.text.append(out[k]);
        else
            ++part.unprinted;
    }
    return part;
}

// A missing integer part becomes "0", so ",5" is accepted, but a lone sign or comma has no digits
// and raises 1722. The joined text uses '.' whatever separator the input had.
std::optional<Decimal> decimalFromParts(bool negative, const std::string& integerDigits,
                                        const std::string& fractionDigits)
{
    if (integerDigits.empty() && fractionDigits.empty())
        invalidNumber();
    std::string plain = negative ? "-" : "";
    plain += integerDigits.empty() ? "0" : integerDigits;
    if (!fractionDigits.empty())
        plain += '.' + fractionDigits;
    return Decimal::fromPlain(plain);
}

// Limited to ASCII because QChar::isDigit also accepts digits of other scripts, which toLatin1
// could not carry over.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The exponent of scientific notation ("1E20", "1,5E-7"): a sign and at least
// one digit. Oracle's NUMBER ends below 1E126 and rounds to zero under 1E-130.
void applyExponent(Decimal& value, QStringView exponentText)
{
    qsizetype i = 0;
    const bool negative = !exponentText.isEmpty() && exponentText.at(0) == QLatin1Char('-');
    if (!exponentText.isEmpty() && (exponentText.at(0) == QLatin1Char('-') || exponentText.at(0) == QLatin1Char('+')))
        ++i;
    if (i == exponentText.size())
        invalidNumber();
    int exponent = 0;
    for (; i < exponentText.size(); ++i) {
        if (!isDigit(exponentText.at(i)))
            invalidNumber();
        // The cap keeps a very long exponent from overflowing int, and the loop still checks the
        // remaining characters.
        exponent = std::min(exponent * 10 + exponentText.at(i).digitValue(), 100000);
    }
    // Comes after the syntax check, so "0E500" is zero but "0EX" is still an error.
    if (value.isZero())
        return;
    // The value is 0.digits times ten to pointPos, so 1 has pointPos 1. That puts 1E125 at 126,
    // which is kept, and 1E126 at 127, which overflows; 1E-130 lands on -129 and stays, 1E-131
    // becomes zero.
    const int pointPos = value.pointPos + (negative ? -exponent : exponent);
    if (pointPos > 126)
        throw db::Error::oracle(1426, QStringLiteral("estouro numérico"));
    if (pointPos < -129)
        value = Decimal{};
    else
        value.pointPos = pointPos;
}

} // namespace

// Places the comma by pointPos: digits "125" give "12500" at 5, "1,25" at 1, ",125" at 0 and
// ",0125" at -1. No zero is written before the comma.
QString numberText(const Decimal& value)
{
    if (value.isZero())
        return QStringLiteral("0");
    const QString digits = QString::fromStdString(value.digits);
    const int count = static_cast<int>(digits.size());
    QString text;
    if (value.pointPos <= 0)
        text = QLatin1Char(kSessionDecimal) + QString(-value.pointPos, QLatin1Char('0')) + digits;
    else if (value.pointPos >= count)
        text = digits + QString(value.pointPos - count, QLatin1Char('0'));
    else
        text = digits.left(value.pointPos) + QLatin1Char(kSessionDecimal) + digits.mid(value.pointPos);
    if (value.negative)
        text.prepend(QLatin1Char('-'));
    if (text.size() <= kMaxPlainLength)
        return text;
    // Too long for a plain text: one digit, the rest as decimals, the exponent.
    const int exponent = value.pointPos - 1;
    // One digit now stands before the comma, so the exponent is pointPos - 1: digits "125" with
    // pointPos 51 give "1,25E+50".
    QString scientific = value.negative ? QStringLiteral("-") : QString();
    scientific += digits.left(1);
    if (count > 1)
        scientific += QLatin1Char(kSessionDecimal) + digits.mid(1);
    scientific += QStringLiteral("E%1%2").arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                      .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    return scientific;
}

QString formatNumber(const Decimal& value, const QString& model)
{
    const NumberModel m = NumberModel::parse(model);
    // Rounding must precede the width check, as it can add a digit: 999.6 under '999' becomes
    // 1000, which needs four slots of three and prints as "####".
    const Decimal rounded = value.rounded(static_cast<int>(m.fractionSlots.size()));
    const std::string integerDigits = rounded.integerDigits();
    if (static_cast<int>(integerDigits.size()) > m.integerDigitSlots())
        return QString(m.width(), QLatin1Char('#'));

    IntegerPart integer = layIntegerPart(m, integerDigits);

    QString fraction = QString::fromStdString(rounded.fractionDigits(static_cast<int>(m.fractionSlots.size())));
    // Stops at the first nonzero digit or '0' slot. The decimal mark stays even when all decimals
    // go, so 2 under 'FM990D99' prints as "2,".
    if (m.fillMode) {
        while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0')
               && m.fractionSlots[static_cast<std::size_t>(fraction.size() - 1)] == '9')
            fraction.chop(1);
    }
    // Nothing printed at all (zero over '9' layout): the integer part shows one zero.
    if (integer.text.isEmpty() && fraction.isEmpty() && integer.unprinted > 0) {
        // The zero takes over one unprinted slot, which keeps the width: 0 under '999' is three
        // blanks and "0".
        integer.text = QStringLiteral("0");
        --integer.unprinted;
    }

    QString body = integer.text;
    if (m.hasDecimal)
        body += QLatin1Char(m.decimalChar);
    body += fraction;
    if (m.dollar)
        body.prepend(QLatin1Char('$'));

    // The sign of the rounded value: a negative value that rounds to zero
    // prints as zero, without a minus.
    const bool negative = rounded.negative;
    const QChar blankSign = m.fillMode ? QChar() : QLatin1Char(' ');
    // The sign is set before the padding so that it touches the number, and after the '$' so that
    // it precedes it: -12 under '$999' gives " -$12".
    switch (m.sign) {
    case NumberModel::Sign::Default:
        if (negative)
            body.prepend(QLatin1Char('-'));
        else if (!blankSign.isNull())
            body.prepend(blankSign);
        break;
    case NumberModel::Sign::LeadingS:
        body.prepend(negative ? QLatin1Char('-') : QLatin1Char('+'));
        break;
    case NumberModel::Sign::TrailingS:
        body.append(negative ? QLatin1Char('-') : QLatin1Char('+'));
        break;
    case NumberModel::Sign::TrailingMI:
        if (negative)
            body.append(QLatin1Char('-'));
        else if (!blankSign.isNull())
            body.append(blankSign);
        break;
    }
    // One blank for each unprinted slot brings the result to exactly width(), the length the '#'
    // text also has.
    if (!m.fillMode)
        body.prepend(QString(integer.unprinted, QLatin1Char(' ')));
    return body;
}

// Blank text gives no value rather than an error. Only the session's comma is accepted as a
// separator, so "1.5" raises 1722, as does a blank between digits.
std::optional<Decimal> parseNumber(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (s.at(0) == QLatin1Char('-') || s.at(0) == QLatin1Char('+')) {
        negative = s.at(0) == QLatin1Char('-');
        ++i;
    }
    std::string integerDigits, fractionDigits;
    bool afterDecimal = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (isDigit(c))
            (afterDecimal ? fractionDigits : integerDigits).push_back(c.toLatin1());
        else if (c == QLatin1Char(kSessionDecimal) && !afterDecimal)
            afterDecimal = true;
        else if (c == QLatin1Char('E') || c == QLatin1Char('e'))
            break;
        else
            invalidNumber();
    }
    // Called before the exponent is read, so "E5" fails for lack of digits.
    std::optional<Decimal> value = decimalFromParts(negative, integerDigits, fractionDigits);
    if (i < s.size())
        applyExponent(*value, QStringView(s).mid(i + 1));
    return value;
}

// The model is parsed first, so a bad one raises 1481 even for blank text. Under '9G999D99' the
// text "1.234,5" yields 1234.5; separators may be left out.
std::optional<Decimal> parseNumber(const QString& text, const QString& model)
{
    const NumberModel m = NumberModel::parse(model);
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    const bool signAtEnd = m.sign == NumberModel::Sign::TrailingS || m.sign == NumberModel::Sign::TrailingMI;
    if (signAtEnd) {
        // The sign is optional here: S takes either one, MI only a minus. Just one character is
        // removed, so a second sign fails in the digit loop.
        if (s.endsWith(QLatin1Char('-')) || (m.sign == NumberModel::Sign::TrailingS && s.endsWith(QLatin1Char('+')))) {
            negative = s.endsWith(QLatin1Char('-'));
            s.chop(1);
        }
    } else if (!s.isEmpty() && (s.at(0) == QLatin1Char('-') || s.at(0) == QLatin1Char('+'))) {
        negative = s.at(0) == QLatin1Char('-');
        s.remove(0, 1);
    }
    // Follows the removal of the sign, so "-$12" is the accepted order. A model with '$' requires
    // it in the text.
    if (m.dollar) {
        if (!s.startsWith(QLatin1Char('$')))
            invalidNumber();
        s.remove(0, 1);
    }

    QString groupChars;
    for (const auto& slot : m.integerSlots) {
        if (slot.kind == 'G' && !groupChars.contains(QLatin1Char(slot.groupChar)))
            groupChars += QLatin1Char(slot.groupChar);
    }
    std::string integerDigits, fractionDigits;
    bool afterDecimal = false;
    for (const QChar c : std::as_const(s)) {
        if (isDigit(c))
            (afterDecimal ? fractionDigits : integerDigits).push_back(c.toLatin1());
        else if (m.hasDecimal && !afterDecimal && c == QLatin1Char(m.decimalChar))
            afterDecimal = true;
        else if (!afterDecimal && groupChars.contains(c) && !integerDigits.empty())
            continue;
        else
            invalidNumber();
    }
    // Input is not rounded to the model as output is: "1,25" under '99D9' raises 1722. Leading
    // zeros count as digits too.
    if (static_cast<int>(integerDigits.size()) > m.integerDigitSlots()
        || fractionDigits.size() > m.fractionSlots.size())
        invalidNumber();
    return decimalFromParts(negative, integerDigits, fractionDigits);
}

// Returns the whole number n for which n / 10^places is exactly this double, or nothing. 0.29 at 2
// places scales to 28.999999999999996, is taken as 29, and 29 / 100 gives 0.29 back, so the result
// is 29; 0.125 gives none.
std::optional<long long> scaledExactly(double value, int places)
{
    // These powers are all exact in a double, so the division below rounds only once.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Negative places end here too, which sends truncNumber and roundNumber to the decimal route.
    if (places < 0 || places >= static_cast<int>(std::size(kPowersOfTen)))
        return std::nullopt;
    const double scale = kPowersOfTen[places];
    const double scaled = value * scale;
    // Below 1e15 the whole number `scaled` has at most 15 digits; the double
    // nearest to scaled / 10^places is then that decimal's only reading.
    if (!(std::fabs(scaled) < 1e15))
        return std::nullopt;
    const double whole = std::nearbyint(scaled);
    if (whole / scale != value)
        return std::nullopt;
    return static_cast<long long>(whole);
}

namespace {

// When `value` already reads as a decimal of at most `places` places,
// cutting or rounding it there gives it back, and the decimal route (text
// and back) can be skipped. Money amounts, the usual case, all take this path.
bool hasAtMostPlaces(double value, int places)
{
    return scaledExactly(value, places).has_value();
}

} // namespace

// Reading 15 digits first keeps binary noise from costing a unit: 0.1 + 0.7 is held as
// 0.7999999999999999, reads as 0.8 and stays 0.8 when cut to one place.
double truncNumber(double value, int places)
{
    if (hasAtMostPlaces(value, places))
        return value + 0.0; // -0 reads as 0, as the decimal route gives it
    return Decimal::fromDouble(value, kExactDigits).truncated(places).toDouble();
}

// The digit that decides is taken from the decimal reading: 1.005 is held slightly below that
// value, but is rounded as 1.005.
double roundNumber(double value, int places)
{
    if (hasAtMostPlaces(value, places))
        return value + 0.0;
    return Decimal::fromDouble(value, kExactDigits).rounded(places).toDouble();
}

// Removes the noise that adding doubles leaves, for SumState::total among others: 0.1 + 0.2 is
// held as 0.30000000000000004 and comes back as 0.3.
double decimalReading(double value)
{
    // Amounts in cents, the usual case, already are their reading.
    if (hasAtMostPlaces(value, 2))
        return value + 0.0;
    return Decimal::fromDouble(value, kExactDigits).toDouble();
}

} // namespace db::sqlite
