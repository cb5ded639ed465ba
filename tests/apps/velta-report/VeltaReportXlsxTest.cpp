// velta-report --formato xlsx on a demo database, read back by a real
// spreadsheet reader and checked against the CSV of the same filters: cell
// types and values, the totals against sums worked out here from the CSV,
// and the parameter sheet.

#include "tests/support/TestHome.h"
#include "tests/support/ToolRun.h"
#include "tests/support/XlsxReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using testsupport::XlsxFile;
using testsupport::XlsxSheet;

using testsupport::runTool;
using testsupport::ToolRun;

// The CSV's fields (no quoted line breaks in the columns compared here are
// needed: quoted fields are read whole).
QList<QStringList> readCsv(const QString& file)
{
    // Reading failures are reported with EXPECT because a function that returns a value cannot use
    // ASSERT; a file that doesn't open gives an empty list.
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString data = QString::fromUtf8(f.readAll());
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QChar c = data[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one literal quote, and ++i consumes the
            // second. The field "a""b" is read as a"b, and only a lone quote ends the quoted part.
            if (c == u'"' && i + 1 < data.size() && data[i + 1] == u'"')
                field += data[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',' || c == u'\n') {
            // A comma or line break counts as a separator only outside quotes, so the line a,"b,c"
            // gives the two fields a and b,c. A line break ends the field first and then the row.
            row << field;
            field.clear();
            if (c == u'\n') {
                rows << row;
                row.clear();
            }
        } else {
            field += c;
        }
    }
    // A row is added only when its line break is met, so the file must end with one for its last
    // line to be returned.
    return rows;
}

// Each test runs once per home given at the bottom of the file. The home and its demo database are
// static and shared by the tests, which write their output under different file names.
class VeltaReportXlsx : public ::testing::TestWithParam<testsupport::Home> {
protected:
    void SetUp() override
    {
        // The home is rebuilt only when the parameter differs from the previous test's, so
        // consecutive tests on the same home reuse one database.
        if (!home_ || home_->home() != GetParam()) {
            // The old home is destroyed before the new one is built. The assignment alone would
            // construct the new one while the old one still existed.
            home_.reset();
            home_ = std::make_unique<testsupport::ToolHome>(GetParam(), 400, QStringLiteral(VELTA_DB_EXE));
        }
        // Checked before every test, not just after a rebuild: a fatal failure here makes the
        // framework skip the test body, so no test runs on a database that was not created.
        ASSERT_EQ(home_->createRun().exitCode, 0) << home_->createRun().err.toStdString();
        dir_ = home_->db();
    }
    // Releases the shared home when the suite ends, rather than at static destruction on program
    // exit.
    static void TearDownTestSuite() { home_.reset(); }

    // Runs the report over a period from 2000 to 2099, so the dates narrow the demo data as little
    // as possible. The extra options follow the fixed ones, and the caller checks the exit code.
    static ToolRun report(const QString& format, const QString& file, const QStringList& more = {})
    {
        return home_->run(QStringLiteral(VELTA_REPORT_EXE),
                          QStringList{"--db", dir_, "--de", "01/01/2000", "--ate", "31/12/2099", "--formato", format,
                                      "--saida", file} +
                              more);
    }

    static QString out(const char* name) { return home_->path(QLatin1String(name)); }

    // Static because the framework creates a new fixture object for each test; ordinary members
    // would not survive from one test to the next.
    static inline std::unique_ptr<testsupport::ToolHome> home_;
    static inline QString dir_;
};

// These three lists decide what the row test expects of a column: two decimals, a whole number or
// a date. A column in none of them is expected to be text, so a new numeric or date column has to
// be added here.
const QStringList kAmounts = {"VALORS", "VALOR_BRUTO", "ACRESCIMO", "DESCONTO", "VALOR", "VALOR_ATUALIZADO",
                              "VALOR_ABERTO", "VALOR_LIQUIDO", "VALOR_TITULO", "VALOR_ACRESCIMOS", "VALOR_DESCONTOS"};
const QStringList kWhole = {"CODIGO_EMPRESA", "CHAVE", "CODIGO_INDICE", "QTDE_TITULO", "DIA_ATRASO", "RETORNO",
                            "TIPO_BAIXA"};
const QStringList kDates = {"DATA_EMISSAO", "DATA_VENCIMENTO", "DATA_VENCIMENTO_ORIGINAL", "DATA_LIQUIDACAO"};
// The totals in the layouts' order, with the column each sums.
const std::vector<std::pair<QString, QString>> kTotals = {
    {"Quantidade", "QTDE_TITULO"},  {"Valor", "VALOR_TITULO"},           {"Pendente", "VALOR_ABERTO"},
    {"Acréscimos", "VALOR_ACRESCIMOS"}, {"Descontos", "VALOR_DESCONTOS"}, {"Atualizado", "VALOR_ATUALIZADO"},
    {"Bruto", "VALOR_BRUTO"},       {"Acréscimo", "ACRESCIMO"},          {"Desconto", "DESCONTO"},
    {"Liquidado", "VALOR_LIQUIDO"}};

TEST_P(VeltaReportXlsx, RowsAreTypedCellsWithTheCsvsValuesUnderAFrozenFilteredHeader)
{
    const QStringList options{"--situacao", "todos", "--aprovacao", "ambos", "--totaliza", "conta"};
    // Both formats are run with the same options, so row r of the CSV and row r of the sheet must
    // describe the same record.
    ASSERT_EQ(report(QStringLiteral("csv"), out("r.csv"), options).exitCode, 0);
    const ToolRun run = report(QStringLiteral("xlsx"), out("r.xlsx"), options);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QList<QStringList> csv = readCsv(out("r.csv"));
    // Makes sure there is enough data for the comparison to mean something, and that the header
    // taken from the first row exists.
    ASSERT_GT(csv.size(), 50);
    const XlsxFile book(out("r.xlsx"));
    EXPECT_EQ(book.sheetNames(), (QStringList{"Relatório", "Totais", "Parâmetros"}));
    const XlsxSheet& sheet = book.sheet(QStringLiteral("Relatório"));
    const QStringList header = csv.first();
    EXPECT_EQ(sheet.rowTexts(0), header);
    EXPECT_TRUE(sheet.cell(0, 0).bold);
    EXPECT_EQ(sheet.freeze(), QStringLiteral("A2"));
    // The CSV's size includes its header, so it is also the number of the last sheet row: 120
    // lines give A1:AE120. AE is the 31st column.
    EXPECT_EQ(sheet.autoFilter(), QStringLiteral("A1:AE%1").arg(csv.size()));
    EXPECT_TRUE(sheet.width(QStringLiteral("A")).has_value());
    ASSERT_EQ(sheet.rowCount(), csv.size());

    std::map<QString, int> kinds; // column kinds seen, to be sure each rule was met
    for (int r = 1; r < csv.size(); ++r) {
        for (int c = 0; c < header.size(); ++c) {
            const QString& name = header[c];
            const QString& expected = csv[r][c];
            const testsupport::XlsxCell cell = sheet.cell(r, c);
            SCOPED_TRACE((name + QStringLiteral(" row %1: ").arg(r) + expected).toStdString());
            // A null is an empty field in the CSV. It is skipped before the kinds are counted, so
            // a kind counts only when a real value was checked.
            if (expected.isEmpty()) {
                EXPECT_TRUE(cell.empty()) << "null must be an empty cell";
                continue;
            }
            if (kDates.contains(name)) {
                EXPECT_EQ(cell.type, QStringLiteral("d"));
                // Only the first ten characters are compared, which leaves out any time part:
                // 2025-06-30T00:00:00 is compared as 2025-06-30.
                EXPECT_EQ(cell.value.toString().left(10), expected.left(10));
                ++kinds[QStringLiteral("date")];
            } else if (kAmounts.contains(name)) {
                EXPECT_EQ(cell.type, QStringLiteral("n"));
                EXPECT_EQ(cell.format, QStringLiteral("#,##0.00"));
                // Compared without tolerance: the cell must hold the very number the CSV prints,
                // not one that merely looks the same once formatted.
                EXPECT_EQ(cell.value.toDouble(), expected.toDouble());
                ++kinds[QStringLiteral("amount")];
            } else if (kWhole.contains(name)) {
                EXPECT_EQ(cell.type, QStringLiteral("n"));
                EXPECT_EQ(cell.format, QStringLiteral("0"));
                EXPECT_EQ(cell.value.toDouble(), expected.toDouble());
                ++kinds[QStringLiteral("whole")];
            } else {
                EXPECT_EQ(cell.type, QStringLiteral("s"));
                EXPECT_EQ(cell.value.toString(), expected);
                ++kinds[QStringLiteral("text")];
            }
        }
    }
    // A kind whose columns were all empty would be absent from the map, and its checks would have
    // passed without ever running.
    EXPECT_EQ(kinds.size(), 4u);
}

TEST_P(VeltaReportXlsx, TotalsSumTheRowsPerGroupAndOverAll)
{
    struct Case {
        const char* totaliza;
        QString groupColumn; // the CSV column whose runs are the printed groups
        QString level;
    };
    const Case cases[] = {
        {"fornecedor", QStringLiteral("FAVORECIDOS"), QStringLiteral("Total Fornecedor")},
        {"data", QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Total Data Vencimento")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totaliza);
        const QStringList options{"--situacao", "todos", "--aprovacao", "ambos", "--totaliza", c.totaliza};
        ASSERT_EQ(report(QStringLiteral("csv"), out("t.csv"), options).exitCode, 0);
        ASSERT_EQ(report(QStringLiteral("xlsx"), out("t.xlsx"), options).exitCode, 0);
        const QList<QStringList> csv = readCsv(out("t.csv"));
        const QStringList header = csv.first();

        // Sums over the CSV, in cents: per run of equal group values, and overall.
        const int groupAt = header.indexOf(c.groupColumn);
        const int accountAt = header.indexOf(QStringLiteral("CONTA_FORNECEDOR"));
        std::vector<std::vector<double>> groups;
        std::vector<double> grand(kTotals.size(), 0);
        for (int r = 1; r < csv.size(); ++r) {
            // A group is a run of adjacent rows, so a value that comes back later opens a new
            // group. For suppliers a change of account also breaks: A/1, A/1, A/2, B/2 makes three
            // groups. The first row always breaks, which guarantees that groups.back() exists
            // below.
            const bool breaks = r == 1 || csv[r][groupAt] != csv[r - 1][groupAt] ||
                                (c.groupColumn == QStringLiteral("FAVORECIDOS") &&
                                 csv[r][accountAt] != csv[r - 1][accountAt]);
            if (breaks)
                groups.emplace_back(kTotals.size(), 0);
            for (size_t t = 0; t < kTotals.size(); ++t) {
                // The column is looked up by name, and an empty field adds zero. Quantidade is the
                // sum of QTDE_TITULO, not a count of rows.
                const double v = csv[r][header.indexOf(kTotals[t].second)].toDouble();
                groups.back()[t] += v;
                grand[t] += v;
            }
        }

        const XlsxFile book(out("t.xlsx"));
        const XlsxSheet& sheet = book.sheet(QStringLiteral("Totais"));
        // Five descriptive columns come before the totals, which is why total t is read from
        // column 5 + t.
        QStringList expectedHeader{"Grupo", "Conta", "Fornecedor", "Vencimento", "Linhas"};
        for (const auto& t : kTotals)
            expectedHeader << t.first;
        EXPECT_EQ(sheet.rowTexts(0), expectedHeader);
        // One header row, one row per group and one grand total: three groups give five rows, with
        // the grand total at index 4.
        ASSERT_EQ(sheet.rowCount(), static_cast<int>(groups.size()) + 2);
        // Runs one step past the last group on purpose; that extra step checks the grand total,
        // and groups[g] is not evaluated for it.
        for (size_t g = 0; g <= groups.size(); ++g) {
            const int row = static_cast<int>(g) + 1;
            const bool isGrand = g == groups.size();
            EXPECT_EQ(sheet.cell(row, 0).value.toString(), isGrand ? QStringLiteral("Total Geral") : c.level);
            const std::vector<double>& sums = isGrand ? grand : groups[g];
            for (size_t t = 0; t < kTotals.size(); ++t) {
                const testsupport::XlsxCell cell = sheet.cell(row, 5 + static_cast<int>(t));
                EXPECT_EQ(cell.type, QStringLiteral("n")) << kTotals[t].first.toStdString();
                // Sums of doubles carry small binary errors, so half a cent of difference is
                // allowed.
                EXPECT_NEAR(cell.value.toDouble(), sums[t], 0.005) << kTotals[t].first.toStdString() << " group " << g;
                EXPECT_EQ(cell.format, t == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00"));
            }
        }
        EXPECT_TRUE(sheet.cell(static_cast<int>(groups.size()) + 1, 0).bold);
    }
}

TEST_P(VeltaReportXlsx, ParameterSheetNamesEveryFilterTheRunAndItsFigures)
{
    // Starts a second early, and the check below takes off one more, so that a timestamp without
    // fractions of a second does not seem older than the run.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const ToolRun run = report(QStringLiteral("xlsx"), out("p.xlsx"),
                               {"--situacao", "pendentes", "--periodo", "emissao", "--data-base", "30/06/2025", "--origens", "O,L",
                                "--observacoes"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const XlsxFile book(out("p.xlsx"));
    const XlsxSheet& sheet = book.sheet(QStringLiteral("Parâmetros"));
    // Maps the caption in the first column to the value cell beside it; the header row is skipped.
    std::map<QString, testsupport::XlsxCell> values;
    for (int r = 1; r < sheet.rowCount(); ++r)
        values[sheet.cell(r, 0).value.toString()] = sheet.cell(r, 1);

    const QStringList names{"Relatório", "Banco de dados", "Executado em", "Data inicial", "Data final",
                            "Período relativo a", "Data base", "Data base informada", "Empresas", "Empresa local",
                            "CNPJ da matriz", "Fornecedor", "Banco", "Espécie", "Índice", "PagFor", "Origens",
                            "Títulos", "Totaliza por", "Situação aprovação", "Imprime observações", "Linhas"};
    // The captions are counted before any value is read, because operator[] would insert a missing
    // one and hide its absence.
    for (const QString& name : names)
        EXPECT_EQ(values.count(name), 1u) << name.toStdString();
    // A folder by its absolute path; a server by its address.
    EXPECT_EQ(values[QStringLiteral("Banco de dados")].value.toString(),
              GetParam() == testsupport::Home::Server ? dir_ : QFileInfo(dir_).absoluteFilePath());
    // This date comes from the fixed period in report(), not from the options given above.
    EXPECT_EQ(values[QStringLiteral("Data inicial")].value.toString(), QStringLiteral("2000-01-01T00:00:00"));
    EXPECT_EQ(values[QStringLiteral("Data base")].value.toString(), QStringLiteral("2025-06-30T00:00:00"));
    EXPECT_EQ(values[QStringLiteral("Período relativo a")].value.toString(), QStringLiteral("Emissão"));
    EXPECT_EQ(values[QStringLiteral("Origens")].value.toString(), QStringLiteral("Conversão, Folha Pagto"));
    // No option for this filter was passed, so the sheet must show its default.
    EXPECT_EQ(values[QStringLiteral("PagFor")].value.toString(), QStringLiteral("Todos"));
    EXPECT_EQ(values[QStringLiteral("Imprime observações")].value.toString(), QStringLiteral("Sim"));
    const QDateTime ranAt = QDateTime::fromString(values[QStringLiteral("Executado em")].value.toString(), Qt::ISODate);
    EXPECT_GE(ranAt, before.addSecs(-1));
    EXPECT_LE(ranAt, QDateTime::currentDateTime().addSecs(1));

    // The row count and the grand totals are the other two sheets' figures.
    const XlsxSheet& rows = book.sheet(QStringLiteral("Relatório"));
    // The sheet's row count includes the header, which is not a record.
    EXPECT_EQ(values[QStringLiteral("Linhas")].value.toInt(), rows.rowCount() - 1);
    const XlsxSheet& totals = book.sheet(QStringLiteral("Totais"));
    // The grand total is the last row of the totals sheet.
    const int grand = totals.rowCount() - 1;
    for (size_t t = 0; t < kTotals.size(); ++t) {
        const QString name = QStringLiteral("Total Geral: ") + kTotals[t].first;
        ASSERT_EQ(values.count(name), 1u) << name.toStdString();
        EXPECT_EQ(values[name].value, totals.cell(grand, 5 + static_cast<int>(t)).value) << name.toStdString();
    }
}

// The workbook and the printed report of one run agree on every total, to
// the cent: each group's totals row of the printed layout (supplier, account,
// due date) and "Total Geral" are the "Totais" sheet's rows, in their order.
TEST_P(VeltaReportXlsx, EveryTotalsRowEqualsThePrintedReportsGroupAndGrandTotals)
{
    struct Case {
        const char* totaliza;
        // The sheet's caption of each printed caption.
        std::map<QString, QString> levels;
    };
    // The printed report uses the same caption, Total, for its innermost group in each layout,
    // while the sheet names the level; the expected caption therefore depends on the case.
    const Case cases[] = {
        {"fornecedor", {{"Total", "Total Fornecedor"}, {"Total Geral", "Total Geral"}}},
        {"conta", {{"Total", "Total Fornecedor"}, {"Total Conta", "Total Conta"}, {"Total Geral", "Total Geral"}}},
        {"data", {{"Total", "Total Data Vencimento"}, {"Total Geral", "Total Geral"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totaliza);
        const QStringList filters{"--totaliza", c.totaliza, "--aprovacao", "ambos", "--situacao", "todos",
                                  "--data-base", "31/12/2026"};
        ASSERT_EQ(report(QStringLiteral("xlsx"), out("g.xlsx"), filters).exitCode, 0);
        const ToolRun pdf = report(QStringLiteral("pdf"), out("g.pdf"), filters);
        ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();

        QProcess text;
        // Needs pdftotext on the path. The layout option keeps the figures of a totals row on one
        // line, and the final dash sends the text to standard output.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out("g.pdf"), QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        // The printed totals rows, top to bottom: caption, count, amounts.
        std::vector<std::pair<QString, QStringList>> printed;
        // Matches line by line. "Total Geral Quantidade 12 1.234,56" gives the caption Total
        // Geral, the count 12 and the rest of the line as amounts.
        QRegularExpressionMatchIterator rows =
            QRegularExpression(QStringLiteral("^\\s*(Total(?: Conta| Geral)?)\\s+Quantidade\\s+(\\S+)\\s+(.*)$"),
                               QRegularExpression::MultilineOption)
                .globalMatch(QString::fromUtf8(text.readAllStandardOutput()));
        while (rows.hasNext()) {
            const QRegularExpressionMatch row = rows.next();
            // The count goes first so that the figures line up with kTotals, where Quantidade is
            // the first entry.
            QStringList figures{row.captured(2)};
            figures += row.captured(3).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            printed.emplace_back(row.captured(1), figures);
        }

        const XlsxFile book(out("g.xlsx"));
        const XlsxSheet& totals = book.sheet(QStringLiteral("Totais"));
        // More than two rows means at least two groups besides the grand total.
        ASSERT_GT(printed.size(), 2u) << "groups and the grand total";
        ASSERT_EQ(static_cast<int>(printed.size()), totals.rowCount() - 1);
        for (size_t r = 0; r < printed.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            const auto& [caption, figures] = printed[r];
            // at() throws for a caption the case does not list, so an unexpected level, such as
            // Total Conta in the date layout, fails the test.
            EXPECT_EQ(totals.cell(row, 0).value.toString(), c.levels.at(caption)) << "row " << row;
            ASSERT_EQ(figures.size(), qsizetype(kTotals.size())) << "row " << row;
            for (size_t t = 0; t < kTotals.size(); ++t) {
                QString figure = figures[static_cast<qsizetype>(t)];
                // The thousands points must go before the comma becomes the decimal point:
                // 1.234,56 turns into 1234,56 and then 1234.56. In the reverse order the decimal
                // point would be removed too.
                figure.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
                // Both sides are rounded to whole cents and compared as integers, so 1234.56 is
                // compared as 123456 and binary noise plays no part.
                EXPECT_EQ(std::llround(totals.cell(row, 5 + static_cast<int>(t)).value.toDouble() * 100),
                          std::llround(figure.toDouble() * 100))
                    << "row " << row << ": " << kTotals[t].first.toStdString();
            }
        }
    }
}

TEST_P(VeltaReportXlsx, AFileThatCannotBeWrittenFailsAndLeavesNothingBehind)
{
    // Prepares the obstacles for the targets below: an existing folder, and a plain file used as
    // if it were a folder. The third target's folder is simply never created.
    QDir(home_->path(QString())).mkdir(QStringLiteral("pasta"));
    QFile plain(out("arquivo"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("a plain file");
    plain.close();
    // Taken after the preparation and with hidden entries included, so a leftover temporary file
    // would show up as a difference.
    const QStringList before = QDir(home_->path(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    for (const char* target : {"pasta", "arquivo/r.xlsx", "falta/r.xlsx"}) {
        SCOPED_TRACE(target);
        const ToolRun run = report(QStringLiteral("xlsx"), out(target));
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Não foi possível gravar o arquivo"))) << run.err.toStdString();
        EXPECT_EQ(QDir(home_->path(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // The listing above does not look inside folders, so the target folder is checked
        // separately for anything written into it.
        EXPECT_TRUE(QDir(out("pasta")).isEmpty());
    }
}

// Runs every test once for each home that everyHome() returns, with HomeName supplying the suffix
// of the test's name.
INSTANTIATE_TEST_SUITE_P(Home, VeltaReportXlsx, ::testing::ValuesIn(testsupport::everyHome()),
                         testsupport::HomeName());

} // namespace
