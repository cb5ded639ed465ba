// The Oracle dialect's built-in functions on an SQLite connection. The
// translator turns Oracle calls into these ORA_* functions; their rules live
// in OracleNumberFormat, OracleDateFormat and OracleText, this unit only
// reads SQLite's values and hands back results.
//
// Value conventions of the embedded database: numbers are INTEGER or REAL,
// dates REAL db::Days (platform/db/DateTime.h), an empty text is
// NULL both ways. Errors are reported as "ORA-nnnnn: text", which the driver
// turns into db::Error with that code.

#include "OracleTranslator.h"

#include "OracleDateFormat.h"
#include "OracleDecimal.h"
#include "OracleNumberFormat.h"
#include "OracleText.h"
#include "../Error.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace db::sqlite {

namespace {

// One call of a registered function: its arguments read the Oracle way and
// its result set the Oracle way.
class Call {
public:
    Call(sqlite3_context* ctx, int argc, sqlite3_value** argv) : ctx_(ctx), argc_(argc), argv_(argv) {}

    int count() const { return argc_; }

    // NULL, or a text of no characters.
    bool isNull(int i) const
    {
        const int type = sqlite3_value_type(argv_[i]);
        return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(argv_[i]) == 0);
    }
    bool anyNull() const
    {
        for (int i = 0; i < argc_; ++i) {
            if (isNull(i))
                return true;
        }
        return false;
    }
    bool isNumber(int i) const
    {
        const int type = sqlite3_value_type(argv_[i]);
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    }
    bool isInteger(int i) const { return sqlite3_value_type(argv_[i]) == SQLITE_INTEGER; }

    // A text argument; a number reads as its default text (Oracle's implicit
    // conversion), NULL as ''.
    QString text(int i) const
    {
        if (isNull(i))
            return QString();
        if (isNumber(i))
            return numberText(decimal(i));
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv_[i])),
                                 sqlite3_value_bytes(argv_[i]));
    }
    std::u32string chars(int i) const { return text(i).toStdU32String(); }

    // A number argument exactly as held; a text converts with the session's
    // format (ORA-01722 when it is no number).
    Decimal decimal(int i) const
    {
        switch (sqlite3_value_type(argv_[i])) {
        case SQLITE_INTEGER:
            return Decimal::fromInteger(sqlite3_value_int64(argv_[i]));
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(argv_[i]);
            if (!std::isfinite(v))
                throw db::Error::oracle(1426, QStringLiteral("estouro numérico"));
            return Decimal::fromDouble(v);
        }
        default:
            if (const auto parsed = parseNumber(text(i)))
                return *parsed;
            throw db::Error::oracle(1722, QStringLiteral("número inválido"));
        }
    }
    double number(int i) const { return isNumber(i) ? sqlite3_value_double(argv_[i]) : decimal(i).toDouble(); }
    // A count or position: Oracle drops the decimals.
    long long whole(int i) const
    {
        if (isInteger(i))
            return sqlite3_value_int64(argv_[i]);
        const double v = std::trunc(number(i));
        constexpr double kLimit = 9.0e18;
        return static_cast<long long>(std::clamp(v, -kLimit, kLimit));
    }
    // A date argument: days as held, or a text in the session's format.
    double days(int i) const
    {
        if (isNumber(i))
            return sqlite3_value_double(argv_[i]);
        if (const auto parsed = parseDate(text(i)))
            return *parsed;
        throw db::Error::oracle(1858, QStringLiteral("foi encontrado um caractere não numérico onde se esperava um numérico"));
    }
    sqlite3_value* raw(int i) const { return argv_[i]; }

    void resultNull() { sqlite3_result_null(ctx_); }
    void resultText(const QString& value)
    {
        if (value.isEmpty()) {
            resultNull();
            return;
        }
        const QByteArray utf8 = value.toUtf8();
        sqlite3_result_text(ctx_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    void resultUtf8(const char* bytes, qsizetype size)
    {
        if (size == 0) {
            resultNull();
            return;
        }
        sqlite3_result_text64(ctx_, bytes, static_cast<sqlite3_uint64>(size), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void resultChars(const std::u32string& value) { resultText(QString::fromStdU32String(value)); }
    void resultInteger(long long value) { sqlite3_result_int64(ctx_, value); }
    void resultDouble(double value) { sqlite3_result_double(ctx_, value); }
    void resultBool(bool value) { sqlite3_result_int(ctx_, value ? 1 : 0); }
    // A whole number as INTEGER when it fits, anything else as REAL.
    void resultDecimal(const Decimal& value)
    {
        if (value.isInteger()) {
            const std::string digits = (value.negative ? "-" : "") + (value.isZero() ? std::string("0") : value.integerDigits());
            long long integer = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), integer);
            if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) {
                resultInteger(integer);
                return;
            }
        }
        resultDouble(value.toDouble());
    }
    void resultValue(sqlite3_value* value) { sqlite3_result_value(ctx_, value); }

private:
    sqlite3_context* ctx_;
    int argc_;
    sqlite3_value** argv_;
};

// Decimal places of TRUNC and ROUND, kept where a double can still tell them.
int places(const Call& call, int i)
{
    return static_cast<int>(std::clamp(call.whole(i), -400LL, 400LL));
}

const std::u32string kBlank = U" ";

// --- the functions --------------------------------------------------------

// SQLite holds texts in UTF-8 already: they join as bytes, and only numbers
// go through their Oracle text.
void oraConcat(Call& call)
{
    QVarLengthArray<char, 256> result;
    for (int i = 0; i < call.count(); ++i) {
        if (call.isNull(i))
            continue;
        if (call.isNumber(i)) {
            const QByteArray number = call.text(i).toUtf8();
            result.append(number.constData(), number.size());
            continue;
        }
        sqlite3_value* v = call.raw(i);
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
        result.append(bytes, sqlite3_value_bytes(v));
    }
    call.resultUtf8(result.constData(), result.size());
}

void oraDateText(Call& call)
{
    if (call.isNull(0))
        return call.resultNull();
    call.resultText(formatDate(call.days(0), QString::fromLatin1(kSessionDateFormat)));
}

// A model of zeros only ('00000000') lays a whole number out as its digits
// padded with zeros behind the sign's place; reports format codes this way
// on every row.
bool isZerosModel(sqlite3_value* model)
{
    if (sqlite3_value_type(model) != SQLITE_TEXT)
        return false;
    const auto* text = sqlite3_value_text(model);
    const int size = sqlite3_value_bytes(model);
    return size > 0 && std::all_of(text, text + size, [](unsigned char c) { return c == '0'; });
}

void formatWithZeros(Call& call, long long value, int width)
{
    char digits[24];
    const auto magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    QVarLengthArray<char, 32> out;
    if (count > width) {
        // Too many digits for the model: '#' over the whole width, sign's place too.
        out.resize(width + 1);
        std::fill(out.begin(), out.end(), '#');
    } else {
        out.append(value < 0 ? '-' : ' ');
        for (int i = count; i < width; ++i)
            out.append('0');
        out.append(digits, count);
    }
    call.resultUtf8(out.constData(), out.size());
}

void oraToCharNum(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    if (call.count() > 1 && call.isInteger(0) && isZerosModel(call.raw(1)))
        return formatWithZeros(call, sqlite3_value_int64(call.raw(0)), sqlite3_value_bytes(call.raw(1)));
    const Decimal value = call.decimal(0);
    call.resultText(call.count() > 1 ? formatNumber(value, call.text(1)) : numberText(value));
}

void oraToCharDate(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    const QString model = call.count() > 1 ? call.text(1) : QString::fromLatin1(kSessionDateFormat);
    call.resultText(formatDate(call.days(0), model));
}

// TO_CHAR(x, model) of a parameter whose kind the statement does not fix:
// a number, unless the model is one only a date has (dates are numbers of
// days here).
void oraToCharAny(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    const QString model = call.text(1);
    try {
        call.resultText(formatNumber(call.decimal(0), model));
    } catch (const db::Error& e) {
        if (e.oracleCode() != 1481 || !call.isNumber(0))
            throw;
        call.resultText(formatDate(call.days(0), model));
    }
}

template <bool Round>
void oraTruncRoundNum(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    const int p = call.count() > 1 ? places(call, 1) : 0;
    if (call.isInteger(0)) {
        const Decimal value = Decimal::fromInteger(sqlite3_value_int64(call.raw(0)));
        return call.resultDecimal(Round ? value.rounded(p) : value.truncated(p));
    }
    const double value = call.number(0);
    call.resultDouble(Round ? roundNumber(value, p) : truncNumber(value, p));
}

void oraTruncDate(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    call.resultDouble(call.count() > 1 ? truncDate(call.days(0), call.text(1)) : truncDate(call.days(0)));
}

void oraRoundDate(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    call.resultDouble(roundDate(call.days(0), call.count() > 1 ? call.text(1) : QStringLiteral("DD")));
}

void oraSubstr(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    // From the first character on, a text of no more bytes than the length
    // asked for has no more characters either: it is the whole result.
    const long long position = call.whole(1);
    if (sqlite3_value_type(call.raw(0)) == SQLITE_TEXT && (position == 0 || position == 1)
        && (call.count() < 3 || call.whole(2) >= sqlite3_value_bytes(call.raw(0))))
        return call.resultValue(call.raw(0));
    const std::optional<long long> length = call.count() > 2 ? std::optional(call.whole(2)) : std::nullopt;
    call.resultChars(text::substr(call.chars(0), call.whole(1), length));
}

void oraTrim(Call& call)
{
    if (call.isNull(0))
        return call.resultNull();
    // A blank is one byte in UTF-8 and no byte of another character.
    if (sqlite3_value_type(call.raw(0)) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(call.raw(0)));
        const char* begin = text;
        const char* end = text + sqlite3_value_bytes(call.raw(0));
        while (begin < end && *begin == ' ')
            ++begin;
        while (end > begin && end[-1] == ' ')
            --end;
        return call.resultUtf8(begin, end - begin);
    }
    call.resultChars(text::rtrim(text::ltrim(call.chars(0), kBlank), kBlank));
}

template <std::u32string (*Trim)(const std::u32string&, const std::u32string&)>
void oraSideTrim(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    call.resultChars(Trim(call.chars(0), call.count() > 1 ? call.chars(1) : kBlank));
}

void oraUpper(Call& call)
{
    call.resultText(call.text(0).toUpper());
}

void oraLower(Call& call)
{
    call.resultText(call.text(0).toLower());
}

void oraLength(Call& call)
{
    if (call.isNull(0))
        return call.resultNull();
    call.resultInteger(static_cast<long long>(call.chars(0).size()));
}

void oraInstr(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    const long long position = call.count() > 2 ? call.whole(2) : 1;
    const long long occurrence = call.count() > 3 ? call.whole(3) : 1;
    call.resultInteger(text::instr(call.chars(0), call.chars(1), position, occurrence));
}

template <std::u32string (*Pad)(const std::u32string&, long long, const std::u32string&)>
void oraPad(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    call.resultChars(Pad(call.chars(0), call.whole(1), call.count() > 2 ? call.chars(2) : kBlank));
}

void oraReplace(Call& call)
{
    if (call.isNull(0))
        return call.resultNull();
    const std::u32string to = call.count() > 2 ? call.chars(2) : std::u32string();
    call.resultChars(text::replace(call.chars(0), call.chars(1), to));
}

void oraLike(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    std::optional<char32_t> escape;
    if (call.count() > 2) {
        const std::u32string e = call.chars(2);
        if (e.size() != 1)
            throw db::Error::oracle(1425, QStringLiteral("caractere de escape deve ser uma string de caracteres de comprimento 1"));
        escape = e.front();
    }
    call.resultBool(text::like(call.chars(0), call.chars(1), escape));
}

void oraToNumber(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    if (call.isNumber(0))
        return call.resultValue(call.raw(0));
    const auto value = call.count() > 1 ? parseNumber(call.text(0), call.text(1)) : parseNumber(call.text(0));
    if (!value)
        return call.resultNull();
    call.resultDecimal(*value);
}

void oraToDate(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    if (call.isNumber(0)) {
        checkDateRange(call.number(0));   // days, but only those a DATE holds
        return call.resultValue(call.raw(0));
    }
    const auto value = parseDate(call.text(0), call.count() > 1 ? call.text(1) : QString());
    if (!value)
        return call.resultNull();
    call.resultDouble(*value);
}

// a / b: exact, never as whole numbers; a zero divisor is Oracle's error,
// not SQLite's NULL.
void oraDivide(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    const double divisor = call.number(1);
    if (divisor == 0)
        throw db::Error::oracle(1476, QStringLiteral("o divisor é igual a zero"));
    call.resultDouble(call.number(0) / divisor);
}

// date + days (days negative for date - days); the result is still a date.
void oraAddDays(Call& call)
{
    if (call.anyNull())
        return call.resultNull();
    const double days = call.days(0) + call.number(1);
    checkDateRange(days);
    call.resultDouble(days);
}

void oraSysdate(Call& call)
{
    call.resultDouble(sysdate());
}

// GREATEST (Greater = true) and LEAST: the first argument decides whether
// they compare as numbers or as texts (binary, as NLS_COMP=BINARY).
template <bool Greater>
void oraExtreme(Call& call)
{
    if (call.count() == 0)
        throw db::Error::oracle(938, QStringLiteral("argumentos insuficientes para a função"));
    if (call.anyNull())
        return call.resultNull();
    if (call.isNumber(0)) {
        int best = 0;
        double bestValue = call.number(0);
        for (int i = 1; i < call.count(); ++i) {
            const double v = call.number(i);
            if (Greater ? v > bestValue : v < bestValue) {
                best = i;
                bestValue = v;
            }
        }
        if (call.isNumber(best))
            return call.resultValue(call.raw(best));
        return call.resultDouble(bestValue);
    }
    QByteArray bestText = call.text(0).toUtf8();
    for (int i = 1; i < call.count(); ++i) {
        const QByteArray t = call.text(i).toUtf8();
        if (Greater ? t > bestText : t < bestText)
            bestText = t;
    }
    call.resultText(QString::fromUtf8(bestText));
}

// --- registration -----------------------------------------------------------

struct FunctionDef {
    const char* name;
    int argc;              // -1: any number
    void (*body)(Call&);
    bool deterministic;
};

constexpr FunctionDef kFunctions[] = {
    {"ORA_CONCAT", -1, oraConcat, true},
    {"ORA_DATE_TEXT", 1, oraDateText, true},
    {"ORA_TO_CHAR_NUM", 1, oraToCharNum, true},
    {"ORA_TO_CHAR_NUM", 2, oraToCharNum, true},
    {"ORA_TO_CHAR_DATE", 1, oraToCharDate, true},
    {"ORA_TO_CHAR_DATE", 2, oraToCharDate, true},
    {"ORA_TRUNC_NUM", 1, oraTruncRoundNum<false>, true},
    {"ORA_TRUNC_NUM", 2, oraTruncRoundNum<false>, true},
    {"ORA_ROUND_NUM", 1, oraTruncRoundNum<true>, true},
    {"ORA_ROUND_NUM", 2, oraTruncRoundNum<true>, true},
    {"ORA_TRUNC_DATE", 1, oraTruncDate, true},
    {"ORA_TRUNC_DATE", 2, oraTruncDate, true},
    {"ORA_ROUND_DATE", 1, oraRoundDate, true},
    {"ORA_ROUND_DATE", 2, oraRoundDate, true},
    {"ORA_TO_CHAR_ANY", 2, oraToCharAny, true},
    {"ORA_SUBSTR", 2, oraSubstr, true},
    {"ORA_SUBSTR", 3, oraSubstr, true},
    {"ORA_TRIM", 1, oraTrim, true},
    {"ORA_LTRIM", 1, oraSideTrim<text::ltrim>, true},
    {"ORA_LTRIM", 2, oraSideTrim<text::ltrim>, true},
    {"ORA_RTRIM", 1, oraSideTrim<text::rtrim>, true},
    {"ORA_RTRIM", 2, oraSideTrim<text::rtrim>, true},
    {"ORA_UPPER", 1, oraUpper, true},
    {"ORA_LOWER", 1, oraLower, true},
    {"ORA_LENGTH", 1, oraLength, true},
    {"ORA_INSTR", 2, oraInstr, true},
    {"ORA_INSTR", 3, oraInstr, true},
    {"ORA_INSTR", 4, oraInstr, true},
    {"ORA_LPAD", 2, oraPad<text::lpad>, true},
    {"ORA_LPAD", 3, oraPad<text::lpad>, true},
    {"ORA_RPAD", 2, oraPad<text::rpad>, true},
    {"ORA_RPAD", 3, oraPad<text::rpad>, true},
    {"ORA_REPLACE", 2, oraReplace, true},
    {"ORA_REPLACE", 3, oraReplace, true},
    {"ORA_LIKE", 2, oraLike, true},
    {"ORA_LIKE", 3, oraLike, true},
    {"ORA_TO_NUMBER", 1, oraToNumber, true},
    {"ORA_TO_NUMBER", 2, oraToNumber, true},
    {"ORA_TO_DATE", 1, oraToDate, true},
    {"ORA_TO_DATE", 2, oraToDate, true},
    {"ORA_DIVIDE", 2, oraDivide, true},
    {"ORA_ADD_DAYS", 2, oraAddDays, true},
    {"ORA_SYSDATE", 0, oraSysdate, false},
    {"ORA_GREATEST", -1, oraExtreme<true>, true},
    {"ORA_LEAST", -1, oraExtreme<false>, true},
};

// The one entry point SQLite calls: no exception may cross back into C.
void invoke(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto* def = static_cast<const FunctionDef*>(sqlite3_user_data(ctx));
    try {
        Call call(ctx, argc, argv);
        def->body(call);
    } catch (const db::Error& e) {
        sqlite3_result_error(ctx, e.message().toUtf8().constData(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// SUM as a NUMBER column adds up: amounts with cents must total exactly,
// however many rows. Amounts in whole cents (the usual case) are added as
// whole numbers; once an amount is not, the sum goes on in doubles with
// Neumaier's compensation and is read back as its 15 significant digits, the
// precision the values themselves carry. Works as a window function too.
// SQLite hands the state over zero-filled: every member starts at zero.
struct SumState {
    long long cents = 0;
    bool notInCents = false;   // some amount was not whole cents, or the cents overflowed
    double sum = 0.0;
    double compensation = 0.0;
    long long count = 0;

    void add(double v)
    {
        const std::optional<long long> c = notInCents ? std::nullopt : scaledExactly(v, 2);
        if (!c || __builtin_add_overflow(cents, *c, &cents))
            notInCents = true;
        const double t = sum + v;
        compensation += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
    }

    double total() const
    {
        if (!notInCents)
            return static_cast<double>(cents) / 100 + 0.0;
        return decimalReading(sum + compensation);
    }
};

SumState* sumState(sqlite3_context* ctx)
{
    return static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    if (SumState* state = sumState(ctx)) {
        state->add(sqlite3_value_double(argv[0]));
        ++state->count;
    }
}

void sumInverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    if (SumState* state = sumState(ctx)) {
        state->add(-sqlite3_value_double(argv[0]));
        --state->count;
    }
}

void sumValue(sqlite3_context* ctx)
{
    const auto* state = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || state->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, state->total());
}

} // namespace

void registerOracleFunctions(sqlite3* db)
{
    if (const int rc = sqlite3_create_window_function(db, "ORA_SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                      sumStep, sumValue, sumValue, sumInverse, nullptr);
        rc != SQLITE_OK)
        throw db::Error(QStringLiteral("Não foi possível registrar a função ORA_SUM: %1")
                            .arg(QString::fromUtf8(sqlite3_errstr(rc))));

    for (const FunctionDef& def : kFunctions) {
        const int flags = SQLITE_UTF8 | (def.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, def.name, def.argc, flags,
                                                  const_cast<FunctionDef*>(&def), invoke, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw db::Error(QStringLiteral("Não foi possível registrar a função %1: %2")
                                .arg(QLatin1String(def.name), QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

} // namespace db::sqlite
