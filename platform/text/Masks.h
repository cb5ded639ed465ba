#pragma once

#include "FormatSettings.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

namespace db {
struct Decimal;
}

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
//
// The free functions parse their mask on every call; code that renders many
// values through one mask (a report column) keeps it parsed in a NumberMask,
// DateTimeMask or DisplayMask, which render exactly as the functions do.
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

// A number mask parsed once: its sections, each as literal texts and the
// places where the integer and fraction digits go.
class NumberMask {
public:
    explicit NumberMask(const QString& mask = QString());

    const QString& text() const { return text_; }
    QString format(double value, const FormatSettings& settings = FormatSettings::process()) const;
    QString formatDecimal(const QString& decimalText,
                          const FormatSettings& settings = FormatSettings::process()) const;

private:
    struct Piece {
        enum class Kind : quint8 { Literal, Integer, Fraction };
        Kind kind = Kind::Literal;
        QString literal;
    };
    struct Section {
        std::vector<Piece> pieces;
        bool empty = true;        // no text at all: the positive section serves
        int minIntegerDigits = 0; // '0' before the point
        int decimals = 0;         // '0' and '#' after the point
        int minDecimals = 0;      // up to the last '0' after the point
        bool grouping = false;    // ',' before the point
    };

    static Section parseSection(const QString& section);
    QString formatDigits(const db::Decimal& value, const FormatSettings& settings) const;
    static QString render(const Section& section, const db::Decimal& magnitude, bool valueIsZero,
                          bool minus, const FormatSettings& settings);

    QString text_;
    std::vector<Section> sections_; // none for an empty mask
};

// A date-time mask parsed once into its fields and literal texts.
class DateTimeMask {
public:
    explicit DateTimeMask(const QString& mask = QString());

    const QString& text() const { return text_; }
    QString format(const QDateTime& value, const FormatSettings& settings = FormatSettings::process()) const;

private:
    struct Piece {
        enum class Kind : quint8 {
            Literal, DateSeparator, Day, Month, Year, Hour, Minute, Second, Millisecond,
            ShortDate,  // ddddd
            DateAndTime // c
        };
        Kind kind = Kind::Literal;
        int width = 1; // digits at least (a two-digit year is the year's last two)
        QString literal;
    };

    QString text_;
    std::vector<Piece> pieces_;
};

// A field's mask parsed once, applied as formatValue applies it: numbers
// through its number form, dates through its date-time form.
class DisplayMask {
public:
    explicit DisplayMask(const QString& mask = QString()) : number_(mask), dateTime_(mask) {}

    const QString& text() const { return number_.text(); }
    QString format(const QVariant& value, const FormatSettings& settings = FormatSettings::process()) const;

private:
    NumberMask number_;
    DateTimeMask dateTime_;
};

} // namespace ui
