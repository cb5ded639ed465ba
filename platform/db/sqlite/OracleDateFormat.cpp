#include "OracleDateFormat.h"

#include "../DateTime.h"
#include "../Error.h"

#include <array>
#include <vector>

namespace db::sqlite {

namespace {

// Brazilian Portuguese, Monday first as QDate::dayOfWeek counts.
const std::array<const char*, 7> kDayNames = {
    "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO", "DOMINGO"};
const std::array<const char*, 7> kDayAbbreviations = {"SEG", "TER", "QUA", "QUI", "SEX", "SÁB", "DOM"};
const std::array<const char*, 12> kMonthNames = {
    "JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO",
    "JULHO", "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const std::array<const char*, 12> kMonthAbbreviations = {
    "JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Names are padded to the longest one unless FM is on.
constexpr int kDayNameWidth = 13;     // SEGUNDA-FEIRA
constexpr int kMonthNameWidth = 9;    // FEVEREIRO

const QString kSessionParseFormat = QStringLiteral("DD/MM/YYYY HH24:MI:SS");

[[noreturn]] void fail(int code, const char* text)
{
    throw db::Error::oracle(code, QString::fromUtf8(text));
}

enum class Element {
    Day, Month, Year4, Year2, Hour24, Hour12, Minute, Second, Meridian,
    DayAbbreviation, DayName, MonthAbbreviation, MonthName, FillToggle, Literal, Punctuation
};

struct Token {
    Element element;
    QString text;   // the model's own spelling (its case), or the literal
};

bool isPunctuation(QChar c)
{
    return c.isSpace() || QStringLiteral("/-,.;:").contains(c);
}

std::vector<Token> tokenize(const QString& model)
{
    // Longer spellings first: MONTH before MON before MM, HH24 before HH.
    static const std::vector<std::pair<QString, Element>> kElements = {
        {QStringLiteral("HH24"), Element::Hour24}, {QStringLiteral("HH12"), Element::Hour12},
        {QStringLiteral("HH"), Element::Hour12},   {QStringLiteral("YYYY"), Element::Year4},
        {QStringLiteral("YY"), Element::Year2},    {QStringLiteral("MONTH"), Element::MonthName},
        {QStringLiteral("MON"), Element::MonthAbbreviation}, {QStringLiteral("MM"), Element::Month},
        {QStringLiteral("MI"), Element::Minute},   {QStringLiteral("DAY"), Element::DayName},
        {QStringLiteral("DD"), Element::Day},      {QStringLiteral("DY"), Element::DayAbbreviation},
        {QStringLiteral("SS"), Element::Second},   {QStringLiteral("A.M."), Element::Meridian},
        {QStringLiteral("P.M."), Element::Meridian}, {QStringLiteral("AM"), Element::Meridian},
        {QStringLiteral("PM"), Element::Meridian}, {QStringLiteral("FM"), Element::FillToggle},
    };
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < model.size()) {
        const QChar c = model.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype close = model.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                fail(1821, "formato de data não reconhecido");
            tokens.push_back({Element::Literal, model.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        if (isPunctuation(c)) {
            tokens.push_back({Element::Punctuation, QString(c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& [spelling, element] : kElements) {
            if (model.mid(i, spelling.size()).compare(spelling, Qt::CaseInsensitive) == 0) {
                tokens.push_back({element, model.mid(i, spelling.size())});
                i += spelling.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            fail(1821, "formato de data não reconhecido");
    }
    return tokens;
}

// Names follow the case of the model's spelling: MONTH, Month, month.
QString inCaseOf(const QString& spelling, const QString& upperName)
{
    if (spelling.at(0).isLower())
        return upperName.toLower();
    if (spelling.size() > 1 && spelling.at(1).isLower())
        return upperName.left(1) + upperName.mid(1).toLower();
    return upperName;
}

QString padded(int value, int width, bool fillMode)
{
    return fillMode ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString name(const char* upperName, const Token& token, bool fillMode, int width)
{
    QString text = inCaseOf(token.text, QString::fromUtf8(upperName));
    if (!fillMode)
        text = text.leftJustified(width, QLatin1Char(' '));
    return text;
}

// Reads a date text against the tokens of a model.
class DateReader {
public:
    explicit DateReader(const QString& text) : s_(text) {}

    double read(const std::vector<Token>& tokens)
    {
        skipBlanks();
        for (const Token& token : tokens) {
            if (pos_ >= s_.size())
                break;   // the text may stop early; the rest takes defaults
            readToken(token);
        }
        skipBlanks();
        if (pos_ < s_.size())
            fail(1830, "a máscara de formato de data termina antes de converter toda a string de entrada");
        return result();
    }

private:
    void readToken(const Token& token)
    {
        switch (token.element) {
        case Element::Day:
            day_ = readNumber(2);
            if (*day_ < 1 || *day_ > 31)
                fail(1847, "dia do mês deve estar entre 1 e o último dia do mês");
            break;
        case Element::Month:
            month_ = readNumber(2);
            if (*month_ < 1 || *month_ > 12)
                fail(1843, "mês inválido");
            break;
        case Element::Year4:
            year_ = readNumber(4);
            if (*year_ == 0)
                fail(1841, "o ano (completo) deve estar entre -4713 e +9999, e não ser 0");
            break;
        case Element::Year2:
            year_ = QDate::currentDate().year() / 100 * 100 + readNumber(2);
            break;
        case Element::Hour24:
            hour_ = readNumber(2);
            if (hour_ > 23)
                fail(1850, "a hora deve estar entre 0 e 23");
            break;
        case Element::Hour12:
            hour_ = readNumber(2);
            twelveHour_ = true;
            if (hour_ < 1 || hour_ > 12)
                fail(1849, "a hora deve estar entre 1 e 12");
            break;
        case Element::Minute:
            minute_ = readNumber(2);
            if (minute_ > 59)
                fail(1851, "os minutos devem estar entre 0 e 59");
            break;
        case Element::Second:
            second_ = readNumber(2);
            if (second_ > 59)
                fail(1852, "os segundos devem estar entre 0 e 59");
            break;
        case Element::Meridian:
            readMeridian();
            break;
        case Element::MonthName:
        case Element::MonthAbbreviation: {
            const int index = readName(kMonthNames.data(), kMonthAbbreviations.data(), 12);
            if (index < 0)
                fail(1843, "mês inválido");
            month_ = index + 1;
            break;
        }
        case Element::DayName:
        case Element::DayAbbreviation:
            // The week day is read and checked for spelling, not for agreement.
            if (readName(kDayNames.data(), kDayAbbreviations.data(), 7) < 0)
                fail(1846, "não é um dia da semana válido");
            break;
        case Element::FillToggle:
            break;
        case Element::Literal:
            if (s_.mid(pos_, token.text.size()).compare(token.text, Qt::CaseInsensitive) != 0)
                fail(1861, "literal não corresponde à string de formato");
            pos_ += token.text.size();
            break;
        case Element::Punctuation:
            // Any run of separators matches a separator of the model, and a
            // separator may be left out before digits, as the server accepts.
            if (isPunctuation(s_.at(pos_))) {
                while (pos_ < s_.size() && isPunctuation(s_.at(pos_)))
                    ++pos_;
            } else if (!s_.at(pos_).isDigit()) {
                fail(1861, "literal não corresponde à string de formato");
            }
            break;
        }
    }

    int readNumber(int maxDigits)
    {
        skipBlanks();
        if (pos_ >= s_.size() || !isAsciiDigit(s_.at(pos_)))
            fail(1858, "foi encontrado um caractere não numérico onde se esperava um numérico");
        int value = 0;
        for (int n = 0; n < maxDigits && pos_ < s_.size() && isAsciiDigit(s_.at(pos_)); ++n, ++pos_)
            value = value * 10 + (s_.at(pos_).unicode() - '0');
        return value;
    }

    void readMeridian()
    {
        for (const char* spelling : {"A.M.", "P.M.", "AM", "PM"}) {
            const QString candidate = QString::fromLatin1(spelling);
            if (s_.mid(pos_, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0) {
                pm_ = spelling[0] == 'P';
                pos_ += candidate.size();
                return;
            }
        }
        fail(1855, "AM/A.M. ou PM/P.M. obrigatório");
    }

    // Index of the full name or abbreviation at the position, longest first.
    int readName(const char* const* names, const char* const* abbreviations, int count)
    {
        for (const char* const* list : {names, abbreviations}) {
            for (int k = 0; k < count; ++k) {
                const QString candidate = QString::fromUtf8(list[k]);
                if (s_.mid(pos_, candidate.size()).compare(candidate, Qt::CaseInsensitive) == 0) {
                    pos_ += candidate.size();
                    return k;
                }
            }
        }
        return -1;
    }

    double result() const
    {
        const QDate today = QDate::currentDate();
        const int year = year_.value_or(today.year());
        const int month = month_.value_or(today.month());
        const int day = day_.value_or(1);
        const QDate date(year, month, day);
        if (!date.isValid())
            fail(1839, "data não válida para o mês especificado");
        int hour = hour_;
        if (twelveHour_)
            hour = hour % 12 + (pm_ ? 12 : 0);
        return toDays(QDateTime(date, QTime(hour, minute_, second_)));
    }

    void skipBlanks()
    {
        while (pos_ < s_.size() && s_.at(pos_).isSpace())
            ++pos_;
    }

    static bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    const QString& s_;
    qsizetype pos_ = 0;
    std::optional<int> year_, month_, day_;
    int hour_ = 0, minute_ = 0, second_ = 0;
    bool twelveHour_ = false;
    bool pm_ = false;
};

// Days of the last date a DATE holds, 31/12/9999, and of 01/01/0001.
constexpr double kLastDay = 2958465.0;
constexpr double kFirstDay = -693593.0;

// The date and time of `days`, to the nearest whole second.
QDateTime wholeSeconds(double days)
{
    checkDateRange(days);
    QDateTime dt = dateTimeFromDays(days);
    const int ms = dt.time().msec();
    return dt.addMSecs(ms >= 500 ? 1000 - ms : -ms);
}

} // namespace

void checkDateRange(double days)
{
    if (!(days >= kFirstDay && days < kLastDay + 1))
        fail(1841, "o ano (completo) deve estar entre -4713 e +9999, e não ser 0");
}

QString formatDate(double days, const QString& model)
{
    const std::vector<Token> tokens = tokenize(model);
    const QDateTime dt = wholeSeconds(days);
    const QDate date = dt.date();
    const QTime time = dt.time();
    bool fillMode = false;
    QString text;
    for (const Token& token : tokens) {
        switch (token.element) {
        case Element::Day: text += padded(date.day(), 2, fillMode); break;
        case Element::Month: text += padded(date.month(), 2, fillMode); break;
        case Element::Year4: text += padded(date.year(), 4, fillMode); break;
        case Element::Year2: text += padded(date.year() % 100, 2, fillMode); break;
        case Element::Hour24: text += padded(time.hour(), 2, fillMode); break;
        case Element::Hour12: text += padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, 2, fillMode); break;
        case Element::Minute: text += padded(time.minute(), 2, fillMode); break;
        case Element::Second: text += padded(time.second(), 2, fillMode); break;
        case Element::Meridian: {
            const bool dotted = token.text.contains(QLatin1Char('.'));
            const QString upper = time.hour() < 12 ? (dotted ? QStringLiteral("A.M.") : QStringLiteral("AM"))
                                                   : (dotted ? QStringLiteral("P.M.") : QStringLiteral("PM"));
            text += inCaseOf(token.text, upper);
            break;
        }
        case Element::DayName:
            text += name(kDayNames[static_cast<std::size_t>(date.dayOfWeek() - 1)], token, fillMode, kDayNameWidth);
            break;
        case Element::DayAbbreviation:
            text += name(kDayAbbreviations[static_cast<std::size_t>(date.dayOfWeek() - 1)], token, true, 0);
            break;
        case Element::MonthName:
            text += name(kMonthNames[static_cast<std::size_t>(date.month() - 1)], token, fillMode, kMonthNameWidth);
            break;
        case Element::MonthAbbreviation:
            text += name(kMonthAbbreviations[static_cast<std::size_t>(date.month() - 1)], token, true, 0);
            break;
        case Element::FillToggle: fillMode = !fillMode; break;
        case Element::Literal:
        case Element::Punctuation: text += token.text; break;
        }
    }
    return text;
}

std::optional<double> parseDate(const QString& text, const QString& model)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::vector<Token> tokens = tokenize(model.isEmpty() ? kSessionParseFormat : model);
    return DateReader(text).read(tokens);
}

double truncDate(double days, const QString& model)
{
    const QString unit = model.trimmed().toUpper();
    checkDateRange(days);
    const QDate date = dateFromDays(days);
    if (unit == QLatin1String("DD") || unit == QLatin1String("DDD") || unit == QLatin1String("J"))
        return truncDays(days);
    if (unit == QLatin1String("MM") || unit == QLatin1String("MON") || unit == QLatin1String("MONTH")
        || unit == QLatin1String("RM"))
        return toDays(QDate(date.year(), date.month(), 1));
    if (unit == QLatin1String("YYYY") || unit == QLatin1String("SYYYY") || unit == QLatin1String("YEAR")
        || unit == QLatin1String("SYEAR") || unit == QLatin1String("YYY") || unit == QLatin1String("YY")
        || unit == QLatin1String("Y"))
        return toDays(QDate(date.year(), 1, 1));
    fail(1821, "formato de data não reconhecido");
}

double roundDate(double days, const QString& model)
{
    const QString unit = model.trimmed().toUpper();
    checkDateRange(days);
    const QDateTime moment = wholeSeconds(days);
    const QDate date = moment.date();
    if (unit == QLatin1String("DD") || unit == QLatin1String("DDD") || unit == QLatin1String("J"))
        return toDays(moment.time().hour() >= 12 ? date.addDays(1) : date);
    if (unit == QLatin1String("MM") || unit == QLatin1String("MON") || unit == QLatin1String("MONTH")
        || unit == QLatin1String("RM")) {
        const QDate first(date.year(), date.month(), 1);
        return toDays(date.day() >= 16 ? first.addMonths(1) : first);
    }
    if (unit == QLatin1String("YYYY") || unit == QLatin1String("SYYYY") || unit == QLatin1String("YEAR")
        || unit == QLatin1String("SYEAR") || unit == QLatin1String("YYY") || unit == QLatin1String("YY")
        || unit == QLatin1String("Y")) {
        const QDate first(date.year(), 1, 1);
        return toDays(date.month() >= 7 ? first.addYears(1) : first);
    }
    fail(1821, "formato de data não reconhecido");
}

double sysdate()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    return toDays(QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second())));
}

} // namespace db::sqlite
