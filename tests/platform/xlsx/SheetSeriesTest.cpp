// A table longer than a sheet continues on numbered sheets, each with the
// header, frozen and filtered over its own rows; the sheets after the table
// come after all of its parts.

#include "platform/xlsx/SheetSeries.h"
#include "tests/support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

struct Case {
    const char* name;
    int dataRows;
    QStringList sheets;       // the table's sheets, in order
    std::vector<int> rowsOf;  // data rows on each
};

class SheetSeriesTest : public ::testing::TestWithParam<Case> {};

// Three rows a sheet: the header and two data rows.
constexpr int kRowsPerSheet = 3;

TEST_P(SheetSeriesTest, RowsContinueOnNumberedSheetsUnderTheSameHeader)
{
    const Case& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xlsx"));
    {
        xlsx::Workbook book(file, xlsx::Workbook::Options{.constantMemory = true});
        xlsx::SheetSeries series(
            book, QStringLiteral("Relatório"), 2,
            [](xlsx::Sheet& s) {
                s.writeText(0, 0, QStringLiteral("N"));
                s.writeText(0, 1, QStringLiteral("TEXTO"));
            },
            kRowsPerSheet);
        for (int r = 1; r <= c.dataRows; ++r) {
            const xlsx::SheetSeries::Place at = series.next();
            at.sheet.writeNumber(at.row, 0, r);
            at.sheet.writeText(at.row, 1, QStringLiteral("linha %1").arg(r));
        }
        series.finish();
        book.addSheet(QStringLiteral("Totais")).writeText(0, 0, QStringLiteral("fim"));
        book.commit();
    }

    testsupport::XlsxFile read(file);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.sheetNames(), c.sheets + QStringList{QStringLiteral("Totais")});
    int n = 0;
    for (int s = 0; s < c.sheets.size(); ++s) {
        const testsupport::XlsxSheet& sheet = read.sheet(c.sheets[s]);
        SCOPED_TRACE(sheet.name().toStdString());
        EXPECT_EQ(sheet.rowTexts(0), (QStringList{QStringLiteral("N"), QStringLiteral("TEXTO")}));
        EXPECT_EQ(sheet.freeze(), QStringLiteral("A2"));
        EXPECT_EQ(sheet.autoFilter(), QStringLiteral("A1:B%1").arg(c.rowsOf[s] + 1));
        ASSERT_EQ(sheet.rowCount(), c.rowsOf[s] + 1);
        for (int r = 1; r <= c.rowsOf[s]; ++r) {
            ++n;
            EXPECT_EQ(sheet.cell(r, 0).value.toDouble(), n) << "rows stay in order across sheets";
            EXPECT_EQ(sheet.cell(r, 1).value.toString(), QStringLiteral("linha %1").arg(n));
        }
    }
    EXPECT_EQ(n, c.dataRows);
}

const QString kFirst = QStringLiteral("Relatório");
const QString kSecond = QStringLiteral("Relatório (2)");
const QString kThird = QStringLiteral("Relatório (3)");

INSTANTIATE_TEST_SUITE_P(
    Lengths, SheetSeriesTest,
    ::testing::Values(Case{"Empty", 0, {kFirst}, {0}}, Case{"FillsOneSheet", 2, {kFirst}, {2}},
                      Case{"OneRowOver", 3, {kFirst, kSecond}, {2, 1}},
                      Case{"FillsTwoSheets", 4, {kFirst, kSecond}, {2, 2}},
                      Case{"OnThreeSheets", 5, {kFirst, kSecond, kThird}, {2, 2, 1}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SheetSeries, RefusesASheetWithoutRoomForARowOrOverTheFormatsLimit)
{
    QTemporaryDir dir;
    xlsx::Workbook book(dir.filePath(QStringLiteral("t.xlsx")));
    const auto header = [](xlsx::Sheet&) {};
    EXPECT_THROW(xlsx::SheetSeries(book, QStringLiteral("A"), 1, header, 1), std::invalid_argument);
    EXPECT_THROW(xlsx::SheetSeries(book, QStringLiteral("B"), 1, header, xlsx::kMaxSheetRows + 1),
                 std::invalid_argument);
}

} // namespace
