#include "platform/text/Masks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTextStream>

#include <cstdlib>
#include <memory>

using ui::FormatSettings;

namespace {

// One row of the table Free Pascal's FormatFloat / FormatDateTime printed
// (fixtures/masks_oracle.pas).
struct OracleRow {
    QString kind;
    QStringList columns;
};

std::vector<OracleRow> oracleRows()
{
    QFile file(QStringLiteral(VELTA_MASKS_ORACLE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::vector<OracleRow> rows;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        QStringList cols = in.readLine().split(QLatin1Char('\t'));
        if (cols.size() < 4)
            continue;
        const QString kind = cols.takeFirst();
        rows.push_back({kind, cols});
    }
    return rows;
}

FormatSettings brazilian()
{
    FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    fs.thousandSeparator = QLatin1Char('.');
    fs.dateSeparator = QLatin1Char('/');
    fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.longTimeFormat = QStringLiteral("hh:nn:ss");
    return fs;
}

double parseValue(const QString& text) { return std::strtod(text.toLatin1().constData(), nullptr); }

// A negative value under an empty negative section: the classic rule prints
// the positive section with a leading minus, which is what the one-section
// mask "0.00" prints. Free Pascal prints FloatToStr instead; we keep the
// classic rule.
const QString kEmptyNegativeSection = QStringLiteral("0.00;;\"nada\"");

} // namespace

TEST(Masks, FormatFloatMatchesTheOracleTable)
{
    const auto rows = oracleRows();
    ASSERT_FALSE(rows.empty()) << "oracle table missing: " << VELTA_MASKS_ORACLE;

    QHash<QString, QString> plainMask; // value text -> "0.00" rendering
    for (const auto& r : rows)
        if (r.kind == QLatin1String("F") && r.columns[0] == QLatin1String("0.00"))
            plainMask.insert(r.columns[1], r.columns[2]);

    int compared = 0;
    for (const auto& r : rows) {
        if (r.kind != QLatin1String("F"))
            continue;
        const QString& mask = r.columns[0];
        const QString& valueText = r.columns[1];
        QString expected = r.columns[2];
        const double value = parseValue(valueText);
        if (mask == kEmptyNegativeSection && value < 0)
            expected = plainMask.value(valueText);
        EXPECT_EQ(ui::formatFloat(mask, value, brazilian()).toStdString(), expected.toStdString())
            << "mask " << mask.toStdString() << " value " << valueText.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 700);
}

TEST(Masks, FormatDateTimeMatchesTheOracleTable)
{
    int compared = 0;
    for (const auto& r : oracleRows()) {
        if (r.kind != QLatin1String("D"))
            continue;
        FormatSettings fs = brazilian();
        fs.dateSeparator = r.columns[1].at(0);
        const QDateTime stamp = QDateTime::fromString(r.columns[2], QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        ASSERT_TRUE(stamp.isValid()) << r.columns[2].toStdString();
        EXPECT_EQ(ui::formatDateTime(r.columns[0], stamp, fs).toStdString(), r.columns[3].toStdString())
            << "mask " << r.columns[0].toStdString() << " at " << r.columns[2].toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 60);
}

TEST(Masks, AParsedMaskRendersEveryValueAsTheFunctionsDo)
{
    // One parsed mask per mask text renders the whole table: nothing of one
    // value may stay behind for the next (sections, rounding, signs).
    const auto rows = oracleRows();
    QHash<QString, QString> plainMask; // value text -> "0.00" rendering
    for (const auto& r : rows)
        if (r.kind == QLatin1String("F") && r.columns[0] == QLatin1String("0.00"))
            plainMask.insert(r.columns[1], r.columns[2]);

    QHash<QString, std::shared_ptr<ui::NumberMask>> numberMasks;
    QHash<QString, std::shared_ptr<ui::DateTimeMask>> dateMasks;
    int compared = 0;
    for (const auto& r : rows) {
        const QString& mask = r.columns[0];
        if (r.kind == QLatin1String("F")) {
            auto& parsed = numberMasks[mask];
            if (!parsed)
                parsed = std::make_shared<ui::NumberMask>(mask);
            const double value = parseValue(r.columns[1]);
            const QString expected = mask == kEmptyNegativeSection && value < 0 ? plainMask.value(r.columns[1])
                                                                                : r.columns[2];
            EXPECT_EQ(parsed->format(value, brazilian()).toStdString(), expected.toStdString())
                << "mask " << mask.toStdString() << " value " << r.columns[1].toStdString();
            // Exact decimals round on their own digits (see below); here only
            // a mask parsed once must agree with one parsed for the call.
            EXPECT_EQ(parsed->formatDecimal(r.columns[1], brazilian()),
                      ui::formatDecimal(mask, r.columns[1], brazilian()))
                << "mask " << mask.toStdString() << " decimal " << r.columns[1].toStdString();
        } else {
            auto& parsed = dateMasks[mask];
            if (!parsed)
                parsed = std::make_shared<ui::DateTimeMask>(mask);
            FormatSettings fs = brazilian();
            fs.dateSeparator = r.columns[1].at(0);
            const QDateTime stamp = QDateTime::fromString(r.columns[2], QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            EXPECT_EQ(parsed->format(stamp, fs).toStdString(), r.columns[3].toStdString())
                << "mask " << mask.toStdString() << " at " << r.columns[2].toStdString();
        }
        ++compared;
    }
    EXPECT_GT(compared, 900);
}

TEST(Masks, UsesTheSeparatorsOfTheSettingsGiven)
{
    FormatSettings us = brazilian();
    us.decimalSeparator = QLatin1Char('.');
    us.thousandSeparator = QLatin1Char(',');
    EXPECT_EQ(ui::formatFloat(QStringLiteral(",0.00"), 1234567.891, us), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(ui::formatFloat(QStringLiteral("#,0.00;-#,0.00"), -0.5, us), QStringLiteral("-0.50"));
}

TEST(Masks, DecimalTextRoundsOnItsOwnDigits)
{
    // Exact decimals, unlike their nearest doubles, sit on the half.
    struct Case { const char* text; const char* mask; const char* expected; };
    const Case cases[] = {
        {"2.675", ",0.00", "2,68"},          // the double 2.675 prints 2,67
        {"-1234.565", ",0.00", "-1.234,57"},
        {"999999.995", ",0.00", "1.000.000,00"},
        {"0.004", ",0.00", "0,00"},
        {"-0.004", "#,0.00;-#,0.00", "-0,00"},
        {"0", "#,0.00;-#,0.00;\"zero\"", "zero"},
        {"-0.000", ",0.00", "0,00"},          // a negative zero is zero
        {"12345678901234567890.125", ",0.00", "12.345.678.901.234.567.890,13"},
        {"37", ",0", "37"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::formatDecimal(QString::fromLatin1(c.mask), QString::fromLatin1(c.text), brazilian()),
                  QString::fromUtf8(c.expected)) << c.text << " through " << c.mask;
}

TEST(Masks, ValuesByKind)
{
    const FormatSettings fs = brazilian();
    const QDateTime dayOnly(QDate(2025, 3, 5), QTime(0, 0));
    const QDateTime withTime(QDate(2025, 3, 5), QTime(14, 5, 9));
    struct Case { const char* name; QString mask; QVariant value; QString expected; };
    const Case cases[] = {
        {"null prints nothing", QStringLiteral(",0.00"), QVariant(), QString()},
        {"null without mask", QString(), QVariant(), QString()},
        {"number with mask", QStringLiteral(",0.00"), QVariant(1500.5), QStringLiteral("1.500,50")},
        {"number without mask", QString(), QVariant(1500.5), QStringLiteral("1500,5")},
        {"whole number without mask", QString(), QVariant(12.0), QStringLiteral("12")},
        {"integer with mask", QStringLiteral(",0"), QVariant(qlonglong(1234567)), QStringLiteral("1.234.567")},
        {"date without mask", QString(), QVariant(dayOnly), QStringLiteral("05/03/2025")},
        {"date-time without mask", QString(), QVariant(withTime), QStringLiteral("05/03/2025 14:05:09")},
        {"date-time with mask", QStringLiteral("dd/mm/yyyy h:nn:ss"), QVariant(withTime),
         QStringLiteral("05/03/2025 14:05:09")},
        {"text ignores a number mask", QStringLiteral(",0.00"), QVariant(QStringLiteral("ABC")), QStringLiteral("ABC")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::formatValue(c.mask, c.value, fs), c.expected) << c.name;
        EXPECT_EQ(ui::DisplayMask(c.mask).format(c.value, fs), c.expected) << c.name << " (parsed mask)";
    }
}
