// Rows handed to the series' writer land as if written one by one: in order,
// across the numbered sheets, texts in UTF-8 and numbers with their formats;
// a failure of the workbook reaches the caller, and a caller that gives up
// midway leaves no file and no thread behind.

#include "platform/xlsx/SeriesWriter.h"
#include "platform/xlsx/SheetSeries.h"
#include "tests/support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using Threading = xlsx::SeriesWriter::Threading;

// Three rows a sheet: the header and two data rows.
constexpr int kRowsPerSheet = 3;

xlsx::SheetSeries::HeaderWriter header()
{
    return [](xlsx::Sheet& s) {
        s.writeText(0, 0, QStringLiteral("N"));
        s.writeText(0, 1, QStringLiteral("TEXTO"));
        s.writeText(0, 2, QStringLiteral("VALOR"));
    };
}

// Row n (1-based): its number, a text of its own (none on every third row:
// an empty text writes no cell) and an amount.
QString textOf(int n)
{
    return n % 3 == 0 ? QString() : QStringLiteral("Ação nº %1").arg(n);
}

// Batches of `rowsPerBatch` rows, the last one shorter.
void writeRows(xlsx::SeriesWriter& writer, int rows, int rowsPerBatch, xlsx::CellFormat* amount)
{
    xlsx::RowBatch batch = writer.takeBatch();
    for (int n = 1; n <= rows; ++n) {
        batch.beginRow();
        batch.number(0, n);
        const QByteArray text = textOf(n).toUtf8();
        batch.text(1, {text.constData(), static_cast<size_t>(text.size())});
        batch.number(2, n * 1.25, amount);
        if (batch.rowCount() == rowsPerBatch) {
            writer.write(std::move(batch));
            batch = writer.takeBatch();
        }
    }
    writer.write(std::move(batch));
}

struct Case {
    const char* name;
    int rows;
    int rowsPerBatch;
    Threading threading;
    QStringList sheets;      // the table's sheets, in order
    std::vector<int> rowsOf; // data rows on each
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class SeriesWriterTest : public ::testing::TestWithParam<Case> {};

TEST_P(SeriesWriterTest, RowsLandInOrderAcrossTheSheets)
{
    const Case& c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xlsx"));
    {
        xlsx::Workbook book(file, xlsx::Workbook::Options{.constantMemory = true});
        xlsx::CellFormat* amount = book.numberFormat(QStringLiteral("#,##0.00"));
        xlsx::SheetSeries series(book, QStringLiteral("Relatório"), 3, header(), kRowsPerSheet);
        {
            xlsx::SeriesWriter writer(series, c.threading);
            writeRows(writer, c.rows, c.rowsPerBatch, amount);
            writer.finish();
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
        EXPECT_EQ(sheet.rowTexts(0), (QStringList{QStringLiteral("N"), QStringLiteral("TEXTO"), QStringLiteral("VALOR")}));
        EXPECT_EQ(sheet.autoFilter(), QStringLiteral("A1:C%1").arg(c.rowsOf[s] + 1));
        for (int r = 1; r <= c.rowsOf[s]; ++r) {
            ++n;
            EXPECT_EQ(sheet.cell(r, 0).value.toDouble(), n) << "rows stay in order";
            const testsupport::XlsxCell text = sheet.cell(r, 1);
            if (textOf(n).isEmpty())
                EXPECT_TRUE(text.empty()) << "row " << n << ": " << text.value.toString().toStdString();
            else
                EXPECT_EQ(text.value.toString(), textOf(n));
            EXPECT_EQ(sheet.cell(r, 2).value.toDouble(), n * 1.25);
            EXPECT_EQ(sheet.cell(r, 2).format, QStringLiteral("#,##0.00"));
        }
    }
    EXPECT_EQ(n, c.rows);
}

const QString kFirst = QStringLiteral("Relatório");
const QString kSecond = QStringLiteral("Relatório (2)");
const QString kThird = QStringLiteral("Relatório (3)");

INSTANTIATE_TEST_SUITE_P(
    Batches, SeriesWriterTest,
    ::testing::Values(Case{"NoRows", 0, 2, Threading::WhenCores, {kFirst}, {0}},
                      Case{"OneShortBatch", 1, 4, Threading::WhenCores, {kFirst}, {1}},
                      // Batches cross the sheets' limits, and more of them wait than the writer takes at once.
                      Case{"ManyBatchesOverSheets", 5, 1, Threading::WhenCores, {kFirst, kSecond, kThird}, {2, 2, 1}},
                      Case{"BatchesOfTwoOverSheets", 6, 2, Threading::WhenCores, {kFirst, kSecond, kThird}, {2, 2, 2}},
                      Case{"OnTheCallersThread", 5, 2, Threading::Never, {kFirst, kSecond, kThird}, {2, 2, 1}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class SeriesWriterFailureTest : public ::testing::TestWithParam<Threading> {};

// The writer's limit on a cell's text, one character over.
const std::string kTooLong(32768, 'x');

TEST_P(SeriesWriterFailureTest, AWorkbookErrorReachesTheCallerAndNoFileIsLeft)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xlsx"));
    bool thrown = false;
    try {
        xlsx::Workbook book(file, xlsx::Workbook::Options{.constantMemory = true});
        xlsx::SheetSeries series(book, QStringLiteral("Relatório"), 3, header());
        xlsx::SeriesWriter writer(series, GetParam());
        // The bad row comes first; the error is thrown by a later write or at the finish.
        for (int b = 0; b < 20; ++b) {
            xlsx::RowBatch batch = writer.takeBatch();
            batch.beginRow();
            batch.text(1, b == 0 ? std::string_view(kTooLong) : std::string_view("ok"));
            writer.write(std::move(batch));
        }
        writer.finish();
        book.commit();
    } catch (const xlsx::Error& e) {
        thrown = true;
        EXPECT_TRUE(e.message().contains(QStringLiteral("célula 2,2"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("texto maior que o limite de uma célula"))) << e.what();
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "no temporary left";
}

TEST_P(SeriesWriterFailureTest, ACallerThatGivesUpMidwayLeavesNoFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xlsx"));
    EXPECT_THROW(
        {
            xlsx::Workbook book(file, xlsx::Workbook::Options{.constantMemory = true});
            xlsx::SheetSeries series(book, QStringLiteral("Relatório"), 3, header());
            xlsx::SeriesWriter writer(series, GetParam());
            for (int b = 0; b < 50; ++b) {
                xlsx::RowBatch batch = writer.takeBatch();
                for (int r = 0; r < 100; ++r) {
                    batch.beginRow();
                    batch.number(0, r);
                    batch.text(1, "linha");
                }
                writer.write(std::move(batch));
            }
            // A row the caller cannot read, as a database error in the middle of the rows.
            throw std::runtime_error("linha ilegível");
        },
        std::runtime_error);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(Threadings, SeriesWriterFailureTest,
                         ::testing::Values(Threading::WhenCores, Threading::Never),
                         [](const ::testing::TestParamInfo<Threading>& info) {
                             return std::string(info.param == Threading::WhenCores ? "Threaded" : "CallersThread");
                         });

} // namespace
