// A sheet whose rows the workbook streams itself is the same sheet the
// library writes from the same calls: the same XML, byte for byte, and the
// same cells to a reader; it refuses the cells the library refuses, and a
// failure while its rows are written leaves no file.

#include "platform/xlsx/Workbook.h"
#include "tests/support/XlsxReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <string>

#include <sys/resource.h>

namespace {

// The bytes of one entry of a zip package, read by Python's zipfile (which
// also checks the entry's CRC).
QByteArray entryOf(const QString& path, const QString& entry)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile; "
                                 "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                  path, entry});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

// The calls a case makes on its sheet: cells, then the sheet's settings.
struct Formats {
    xlsx::CellFormat* bold;
    xlsx::CellFormat* amount;
    xlsx::CellFormat* date;
};
using Fill = std::function<void(xlsx::Sheet&, const Formats&)>;

struct Case {
    const char* name;
    Fill fill;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

QString writeBook(const QString& file, bool streamed, const Fill& fill)
{
    xlsx::Workbook book(file, xlsx::Workbook::Options{.constantMemory = true});
    const Formats f{book.boldFormat(), book.numberFormat(QStringLiteral("#,##0.00")),
                    book.numberFormat(QStringLiteral("dd/mm/yyyy"))};
    const QString name = QStringLiteral("Relatório");
    xlsx::Sheet& sheet = streamed ? book.addStreamedSheet(name) : book.addSheet(name);
    fill(sheet, f);
    book.addSheet(QStringLiteral("Totais")).writeText(0, 0, QStringLiteral("fim"));
    book.commit();
    return file;
}

class StreamedSheetTest : public ::testing::TestWithParam<Case> {};

TEST_P(StreamedSheetTest, IsTheSheetTheLibraryWritesFromTheSameCalls)
{
    QTemporaryDir dir;
    const QString library = writeBook(dir.filePath(QStringLiteral("library.xlsx")), false, GetParam().fill);
    const QString streamed = writeBook(dir.filePath(QStringLiteral("streamed.xlsx")), true, GetParam().fill);

    for (const QString& entry : {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/worksheets/sheet2.xml"),
                                 QStringLiteral("xl/styles.xml"), QStringLiteral("xl/workbook.xml")}) {
        const QByteArray expected = entryOf(library, entry);
        const QByteArray actual = entryOf(streamed, entry);
        ASSERT_FALSE(expected.isEmpty()) << entry.toStdString();
        EXPECT_EQ(actual.size(), expected.size()) << entry.toStdString();
        if (actual != expected) {
            qsizetype at = 0;
            while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
                ++at;
            ADD_FAILURE() << entry.toStdString() << " differs at byte " << at << ":\n  library  "
                          << expected.mid(at - 40, 120).toStdString() << "\n  streamed "
                          << actual.mid(at - 40, 120).toStdString();
        }
    }

    // And a reader sees the same cells.
    testsupport::XlsxFile fromLibrary(library);
    testsupport::XlsxFile fromStream(streamed);
    ASSERT_TRUE(fromLibrary.ok && fromStream.ok);
    const testsupport::XlsxSheet& want = fromLibrary.sheet(QStringLiteral("Relatório"));
    const testsupport::XlsxSheet& got = fromStream.sheet(QStringLiteral("Relatório"));
    ASSERT_EQ(got.rowCount(), want.rowCount());
    ASSERT_EQ(got.maxColumn(), want.maxColumn());
    for (int r = 0; r < want.rowCount(); ++r) {
        for (int c = 0; c < want.maxColumn(); ++c) {
            const testsupport::XlsxCell w = want.cell(r, c);
            const testsupport::XlsxCell g = got.cell(r, c);
            EXPECT_EQ(g.type, w.type) << r << "," << c;
            EXPECT_EQ(g.value, w.value) << r << "," << c;
            EXPECT_EQ(g.format, w.format) << r << "," << c;
            EXPECT_EQ(g.bold, w.bold) << r << "," << c;
        }
    }
    EXPECT_EQ(got.freeze(), want.freeze());
    EXPECT_EQ(got.autoFilter(), want.autoFilter());
}

void header(xlsx::Sheet& s, const Formats& f, int columns)
{
    for (int c = 0; c < columns; ++c)
        s.writeText(0, c, QStringLiteral("COLUNA %1").arg(c + 1), f.bold);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, StreamedSheetTest,
    ::testing::Values(
        Case{"NothingWritten", [](xlsx::Sheet&, const Formats&) {}},
        // The filter counts in the dimension of a sheet without cells.
        Case{"OnlyAFilter", [](xlsx::Sheet& s, const Formats&) { s.autoFilter(0, 0, 5, 3); }},
        Case{"OneCellAwayFromTheCorner", [](xlsx::Sheet& s, const Formats&) { s.writeNumber(1, 1, 7); }},
        Case{"TextsWithMarkupAccentsAndControls",
             [](xlsx::Sheet& s, const Formats& f) {
                 header(s, f, 2);
                 const char* texts[] = {"a&b<c>d\"e'f", "Ação nº 1 — São João", " espaço antes", "depois ",
                                        "\tTab", "linha\nquebrada", "x\x01y\rz", "_x0041_", "]]>", "€ 😀"};
                 int row = 1;
                 for (const char* t : texts) {
                     s.writeUtf8Text(row, 0, t);
                     s.writeText(row, 1, QString::fromUtf8(t).toUpper(), f.bold);
                     ++row;
                 }
             }},
        Case{"NumbersAmountsAndDates",
             [](xlsx::Sheet& s, const Formats& f) {
                 header(s, f, 4);
                 const double values[] = {0, -0.0, 0.1 + 0.2, 1234.56, -98765.43, 1e15, 1e16, 1e20, 1e-7, 1.0 / 3,
                                          123456789012.34, 45000.5, 61, 2958465.999988426};
                 int row = 1;
                 for (double v : values) {
                     s.writeNumber(row, 0, v);
                     s.writeNumber(row, 1, v, f.amount);
                     s.writeNumber(row, 2, std::fabs(v) + 61, f.date);
                     s.writeNumber(row, 3, row, f.bold);
                     ++row;
                 }
             }},
        // Gaps between rows and cells, a far column, and a filter wider
        // than the cells; the sheet's settings as a report sets them.
        Case{"SparseCellsWithTheReportsSettings",
             [](xlsx::Sheet& s, const Formats& f) {
                 header(s, f, 3);
                 s.writeNumber(3, 1, 2.5, f.amount);
                 s.writeText(3, 2, QStringLiteral("c"));
                 s.writeText(300, 0, QStringLiteral("longe"));
                 s.writeNumber(300, 29, 30);
                 s.setColumnWidth(0, 12);
                 s.setColumnWidth(2, 60);
                 s.freezeRows(1);
                 s.autoFilter(0, 0, 300, 34);
             }},
        // Rows enough to be deflated in many pieces.
        Case{"ManyRows",
             [](xlsx::Sheet& s, const Formats& f) {
                 header(s, f, 4);
                 for (int r = 1; r <= 3000; ++r) {
                     s.writeNumber(r, 0, r);
                     s.writeText(r, 1, QStringLiteral("Fornecedor %1 & Cia").arg(r % 97));
                     s.writeNumber(r, 2, r * 1.37, f.amount);
                     s.writeNumber(r, 3, 45000 + r % 400, f.date);
                 }
                 s.freezeRows(1);
                 s.autoFilter(0, 0, 3000, 3);
             }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A call on a sheet: refused or not, and with which message.
struct Refusal {
    const char* name;
    std::function<void(xlsx::Sheet&)> calls;
};

void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

class StreamedSheetRefusalTest : public ::testing::TestWithParam<Refusal> {};

QString outcome(bool streamed, const Refusal& c)
{
    QTemporaryDir dir;
    xlsx::Workbook book(dir.filePath(QStringLiteral("t.xlsx")), xlsx::Workbook::Options{.constantMemory = true});
    xlsx::Sheet& sheet = streamed ? book.addStreamedSheet(QStringLiteral("S")) : book.addSheet(QStringLiteral("S"));
    try {
        c.calls(sheet);
    } catch (const xlsx::Error& e) {
        return e.message().replace(dir.path(), QStringLiteral("DIR"));
    }
    return QStringLiteral("aceito");
}

TEST_P(StreamedSheetRefusalTest, RefusesWhatTheLibraryRefusesWithTheSameMessage)
{
    const QString expected = outcome(false, GetParam());
    EXPECT_EQ(outcome(true, GetParam()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StreamedSheetRefusalTest,
    ::testing::Values(
        Refusal{"LongestText", [](xlsx::Sheet& s) { s.writeUtf8Text(0, 0, std::string(32767, 'x').c_str()); }},
        Refusal{"TextOneOver", [](xlsx::Sheet& s) { s.writeUtf8Text(0, 0, std::string(32768, 'x').c_str()); }},
        // The limit counts characters, not bytes.
        Refusal{"LongestTextInTwoByteCharacters",
                [](xlsx::Sheet& s) { s.writeText(0, 0, QString(32767, QChar(0xE7))); }},
        Refusal{"LastRow", [](xlsx::Sheet& s) { s.writeNumber(1048575, 0, 1); }},
        Refusal{"RowPastTheLimit", [](xlsx::Sheet& s) { s.writeNumber(1048576, 0, 1); }},
        Refusal{"ColumnPastTheLimit", [](xlsx::Sheet& s) { s.writeNumber(0, 16384, 1); }},
        Refusal{"RowBeforeTheLastWritten",
                [](xlsx::Sheet& s) {
                    s.writeNumber(5, 0, 1);
                    s.writeNumber(4, 0, 1);
                }},
        Refusal{"FilterEndingOnTheLastRow",
                [](xlsx::Sheet& s) {
                    s.writeNumber(9, 3, 1);
                    s.autoFilter(0, 0, 9, 6);
                }},
        Refusal{"FilterEndingAboveTheLastRow",
                [](xlsx::Sheet& s) {
                    s.writeNumber(9, 3, 1);
                    s.autoFilter(0, 0, 4, 6);
                }}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(StreamedSheet, RefusesACellBeforeTheLastOneOfItsRow)
{
    QTemporaryDir dir;
    xlsx::Workbook book(dir.filePath(QStringLiteral("t.xlsx")), xlsx::Workbook::Options{.constantMemory = true});
    xlsx::Sheet& sheet = book.addStreamedSheet(QStringLiteral("S"));
    sheet.writeNumber(0, 3, 1);
    for (int column : {3, 2}) {
        try {
            sheet.writeNumber(0, column, 2);
            ADD_FAILURE() << "column " << column << " accepted";
        } catch (const xlsx::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("célula 1,%1: linha ou coluna além do limite da planilha")
                                                 .arg(column + 1)))
                << e.what();
        }
    }
}

// Files of the process may grow to a limit; past it a write fails (EFBIG)
// instead of the process being ended.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(StreamedSheet, AWriteFailureWhileTheRowsComeLeavesNoFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.xlsx"));
    QString message;
    {
        const FileSizeLimit limit(64 * 1024);
        try {
            xlsx::Workbook book(file, xlsx::Workbook::Options{.constantMemory = true});
            xlsx::Sheet& sheet = book.addStreamedSheet(QStringLiteral("S"));
            // Numbers that deflate poorly: the rows' deflated bytes pass the limit.
            unsigned long long n = 88172645463325252ULL;
            for (int r = 0; r < 20000; ++r) {
                for (int c = 0; c < 5; ++c) {
                    n ^= n << 13, n ^= n >> 7, n ^= n << 17;
                    sheet.writeNumber(r, c, static_cast<double>(n % 1000000000000ULL) / 100);
                }
            }
            book.commit();
        } catch (const xlsx::Error& e) {
            message = e.message();
        }
    }
    EXPECT_TRUE(message.contains(QStringLiteral("arquivo grande demais"))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{}) << "no temporary left";
}

} // namespace
