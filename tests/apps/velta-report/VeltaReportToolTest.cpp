// velta-report as a scheduled job runs it: options, exit codes, messages and
// the CSV it leaves, on a demo database made by velta-db.

#include "apps/velta-report/CsvWriter.h"
#include "platform/db/DateTime.h"
#include "platform/db/Variant.h"
#include "tests/support/TestHome.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::runTool;
using testsupport::ToolRun;

class VeltaReportTool : public ::testing::TestWithParam<testsupport::Home> {
protected:
    void SetUp() override
    {
        if (!home_ || home_->home() != GetParam()) {
            home_.reset();
            home_ = std::make_unique<testsupport::ToolHome>(GetParam(), 400, QStringLiteral(VELTA_DB_EXE));
        }
        ASSERT_EQ(home_->createRun().exitCode, 0) << home_->createRun().err.toStdString();
        dir_ = home_->db();
    }
    static void TearDownTestSuite() { home_.reset(); }

    static ToolRun report(const QStringList& args)
    {
        return home_->run(QStringLiteral(VELTA_REPORT_EXE), args);
    }

    // A run over every title of the demo database into `file`, with more options.
    static ToolRun reportAll(const QString& file, const QStringList& more = {})
    {
        return report(QStringList{"--db", dir_, "--de", "01/01/2000", "--ate", "31/12/2099", "--formato", "csv",
                                  "--saida", file} + more);
    }

    static QList<QByteArrayList> csv(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        // Fields by the quoting rules: commas and line breaks inside quotes
        // belong to the field, a doubled quote is one quote.
        QList<QByteArrayList> rows;
        QByteArrayList row;
        QByteArray field;
        bool quoted = false;
        const QByteArray data = f.readAll();
        for (qsizetype i = 0; i < data.size(); ++i) {
            const char c = data[i];
            if (quoted) {
                if (c == '"' && i + 1 < data.size() && data[i + 1] == '"')
                    field += data[++i];
                else if (c == '"')
                    quoted = false;
                else
                    field += c;
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',' || c == '\n') {
                row << field;
                field.clear();
                if (c == '\n') {
                    rows << row;
                    row.clear();
                }
            } else {
                field += c;
            }
        }
        return rows;
    }

    QString out(const char* name) const { return home_->path(QLatin1String(name)); }

    static inline std::unique_ptr<testsupport::ToolHome> home_;
    static inline QString dir_;
};

TEST_P(VeltaReportTool, HelpListsEveryOption)
{
    const ToolRun r = report({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--db", "--de", "--ate", "--periodo", "--data-base", "--empresas", "--empresa-local",
                               "--matriz", "--fornecedor", "--banco", "--especie", "--indice", "--pagfor", "--origens",
                               "--situacao", "--totaliza", "--aprovacao", "--observacoes", "--formato", "--saida"})
        EXPECT_TRUE(r.out.contains(QLatin1String(option))) << option;
}

TEST_P(VeltaReportTool, UsageErrorsExitTwoAndWriteNothing)
{
    struct Case {
        QStringList args;
        const char* words;
    };
    const Case cases[] = {
        {{"--situacao", "liquidados", "--aprovacao", "ambos"}, "--situacao liquidados exige --aprovacao aprovados"},
        {{"--situacao", "todos", "--aprovacao", "aprovados"}, "--situacao todos exige --aprovacao ambos"},
        {{"--periodo", "pagamento"}, "valor inválido para --periodo"},
        {{"--data-base", "31/02/2025"}, "data inválida para --data-base"},
        {{"--origens", "A,X"}, "origem inválida"},
        {{"--banco", "itau"}, "número inválido para --banco"},
        {{"--empresa-local", "77"}, "a empresa local 77 não está entre as empresas permitidas"},
        {{"--opcao-que-nao-existe"}, "opcao-que-nao-existe"},
    };
    for (const Case& c : cases) {
        const ToolRun r = reportAll(out("usage.csv"), c.args);
        EXPECT_EQ(r.exitCode, 2) << c.words;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.words))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out("usage.csv"))) << c.words;
    }
    const ToolRun missing = report({"--db", dir_, "--de", "01/01/2024", "--formato", "csv", "--saida", out("x.csv")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("--ate")) << missing.err.toStdString();
}

TEST_P(VeltaReportTool, RefusalsExitOneWithTheWindowsWords)
{
    struct Case {
        QStringList args;
        const char* words;
    };
    const Case cases[] = {
        {{"--de", "02/01/2024", "--ate", "01/01/2024"}, "A data inicial não pode ser maior que a final!"},
        {{"--de", "01/01/1990", "--ate", "02/01/1990"}, "ATENÇÃO: Não há dados a serem impressos."},
        {{"--de", "01/01/2000", "--ate", "31/12/2099", "--especie", "NAOHA"},
         "Espécie de Título não permitida para o usuário! Por favor, verifique!"},
        {{"--de", "01/01/2000", "--ate", "31/12/2099", "--origens", ""},
         "É necessário informar ao menos uma Origem de título, por vafor verifique."},
    };
    for (const Case& c : cases) {
        const ToolRun r = report(QStringList{"--db", dir_, "--formato", "csv", "--saida", out("refused.csv")} + c.args);
        EXPECT_EQ(r.exitCode, 1) << c.words << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.words))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out("refused.csv")));
    }
}

TEST_P(VeltaReportTool, RowsFollowTheFilters)
{
    struct Case {
        const char* why;
        QStringList args;
        const char* onlyTipo;       // every row of this type, or null
        const char* onlyAprovacao;  // every row of this approval, or null
        const char* onlyRetorno;
    };
    const Case cases[] = {
        {"both situations on settlement dates", {"--situacao", "todos", "--periodo", "baixa"}, nullptr, nullptr, nullptr},
        {"settled, by due date", {"--situacao", "liquidados", "--totaliza", "data"}, "L", "APROVADOS", nullptr},
        {"pending approvals, by account", {"--aprovacao", "pendentes", "--totaliza", "conta", "--periodo", "emissao"},
         "P", "NÃO APROVADOS", nullptr},
        {"not sent to the bank", {"--situacao", "todos", "--pagfor", "nao-enviados", "--origens", "A,T,O,L,M,D,P"},
         nullptr, nullptr, "0"},
    };
    for (const Case& c : cases) {
        const QString file = out("rows.csv");
        const ToolRun r = reportAll(file, c.args);
        ASSERT_EQ(r.exitCode, 0) << c.why << r.err.toStdString();
        const QList<QByteArrayList> rows = csv(file);
        ASSERT_GT(rows.size(), 1) << c.why;
        EXPECT_EQ(rows[0].mid(0, 3), (QByteArrayList{"TIPO", "APROVACAO", "CODIGO_EMPRESA"}));
        EXPECT_EQ(rows[0].size(), 31) << "the six parameter columns are left out";
        const qsizetype retorno = rows[0].indexOf("RETORNO");
        for (const QByteArrayList& row : rows.mid(1)) {
            ASSERT_EQ(row.size(), rows[0].size());
            if (c.onlyTipo) {
                EXPECT_EQ(row[0], c.onlyTipo) << c.why;
            }
            if (c.onlyAprovacao) {
                EXPECT_EQ(QString::fromUtf8(row[1]), QString::fromUtf8(c.onlyAprovacao)) << c.why;
            }
            if (c.onlyRetorno) {
                EXPECT_EQ(row[retorno], c.onlyRetorno) << c.why;
            }
            // Dates as YYYY-MM-DD.
            EXPECT_EQ(row[5].size(), 10) << row[5].toStdString();
            EXPECT_EQ(row[5][4], '-');
        }
        EXPECT_TRUE(r.out.contains(QStringLiteral("%1 linha(s) gravada(s)").arg(rows.size() - 1))) << r.out.toStdString();
    }
}

// The report as PDF against the rows of the same run as CSV: the grand
// totals are sums of those rows, the group headers follow their values.
TEST_P(VeltaReportTool, PdfOfEachModeAndApprovalTotalsTheRowsItLists)
{
    const auto column = [](const QList<QByteArrayList>& rows, const char* name) {
        return rows.first().indexOf(QByteArray(name));
    };
    const char* summed[] = {"VALOR_TITULO", "VALOR_ABERTO", "VALOR_ACRESCIMOS", "VALOR_DESCONTOS", "VALOR_ATUALIZADO",
                            "VALOR_BRUTO", "ACRESCIMO", "DESCONTO", "VALOR_LIQUIDO"};
    for (const char* totaliza : {"fornecedor", "data", "conta"}) {
        for (const char* aprovacao : {"aprovados", "pendentes", "ambos"}) {
            const std::string why = std::string(totaliza) + ", " + aprovacao;
            const QStringList filters{"--totaliza", totaliza, "--aprovacao", aprovacao, "--data-base", "31/12/2026"};
            ASSERT_EQ(reportAll(out("rows.csv"), filters).exitCode, 0) << why;
            QStringList pdfArgs = QStringList{"--db", dir_, "--de", "01/01/2000", "--ate", "31/12/2099", "--formato",
                                              "pdf", "--saida", out("report.pdf")} + filters;
            const ToolRun pdf = report(pdfArgs);
            ASSERT_EQ(pdf.exitCode, 0) << why << pdf.err.toStdString();
            EXPECT_TRUE(pdf.err.contains(QStringLiteral("página(s)"))) << why << ": progress on stderr";
            EXPECT_TRUE(pdf.out.contains(QStringLiteral("página(s) gravada(s) em"))) << why;

            QProcess text;
            text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out("report.pdf"), QStringLiteral("-")});
            ASSERT_TRUE(text.waitForFinished(60000));
            const QString printed = QString::fromUtf8(text.readAllStandardOutput());
            for (const char* caption : {"Títulos Pagar Aberto", "Empresa Local:", "Período", "01/01/2000 a 31/12/2099",
                                        "Data Base:", "31/12/2026", "Total Geral", "Usuário: "})
                EXPECT_TRUE(printed.contains(QString::fromUtf8(caption))) << why << ": " << caption;

            const QList<QByteArrayList> rows = csv(out("rows.csv"));
            ASSERT_GT(rows.size(), 1) << why;
            const auto groupsOf = [&](std::vector<const char*> fields) {
                int groups = 0;
                QByteArrayList last;
                for (int r = 1; r < rows.size(); ++r) {
                    QByteArrayList now;
                    for (const char* f : fields)
                        now << rows[r][column(rows, f)];
                    groups += (r == 1 || now != last) ? 1 : 0;
                    last = now;
                }
                return groups;
            };
            const auto lines = [&](const QString& part) { return int(printed.count(part)); };
            const bool data = qstrcmp(totaliza, "data") == 0;
            EXPECT_EQ(lines(QStringLiteral("Data Vencimento:")), data ? groupsOf({"DATA_VENCIMENTO"}) : 0) << why;
            EXPECT_EQ(lines(QStringLiteral("Fornecedor:")), data ? 0 : groupsOf({"CONTA_FORNECEDOR", "FAVORECIDOS"})) << why;
            EXPECT_EQ(lines(QStringLiteral("Conta:")), qstrcmp(totaliza, "conta") == 0 ? groupsOf({"CONTA_FORNECEDOR"}) : 0)
                << why;
            const bool ambos = qstrcmp(aprovacao, "ambos") == 0;
            EXPECT_EQ(printed.contains(QRegularExpression(QStringLiteral("(?m)^\\s*NÃO APROVADOS\\s*$"))), ambos) << why;

            // The grand totals: the title count and the nine sums, in cents.
            long long count = 0;
            std::vector<long long> cents(std::size(summed), 0);
            for (int r = 1; r < rows.size(); ++r) {
                count += rows[r][column(rows, "QTDE_TITULO")].isEmpty() ? 0 : 1;
                for (size_t i = 0; i < std::size(summed); ++i)
                    cents[i] += std::llround(rows[r][column(rows, summed[i])].toDouble() * 100);
            }
            const QRegularExpressionMatch grand =
                QRegularExpression(QStringLiteral("Total Geral\\s+Quantidade\\s+(\\S+)\\s+(.*)")).match(printed);
            ASSERT_TRUE(grand.hasMatch()) << why;
            EXPECT_EQ(grand.captured(1).remove(QLatin1Char('.')).toLongLong(), count) << why;
            const QStringList amounts = grand.captured(2).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            ASSERT_EQ(amounts.size(), qsizetype(std::size(summed))) << why;
            for (size_t i = 0; i < std::size(summed); ++i) {
                QString amount = amounts[i];
                amount.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
                EXPECT_EQ(std::llround(amount.toDouble() * 100), cents[i]) << why << ": " << summed[i];
            }
        }
    }
}

// An interrupt leaves neither the report nor its temporary file; a run that
// ended before the signal leaves the whole report.
TEST_P(VeltaReportTool, TerminatedPdfRunLeavesNoPartialFile)
{
    const QString file = out("interrupted.pdf");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->config());
    env.insert(home_->env());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELTA_REPORT_EXE), {"--db", dir_, "--de", "01/01/2000", "--ate", "31/12/2099", "--situacao",
                                                "todos", "--observacoes", "--formato", "pdf", "--saida", file});
    ASSERT_TRUE(p.waitForStarted());
    // Signalled as soon as its first page is made.
    while (p.state() == QProcess::Running && !p.readAllStandardError().contains("página"))
        p.waitForReadyRead(50);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList parts = QDir(home_->path(QString())).entryList({QStringLiteral("interrupted.pdf.*")});
    EXPECT_TRUE(parts.isEmpty()) << parts.join(QLatin1Char(' ')).toStdString();
    // Killed before its file was in place: no file. Killed in the moment
    // between putting the file in place and exiting, or finished before the
    // signal: the whole report.
    if (p.exitStatus() == QProcess::CrashExit && !QFile::exists(file))
        return;
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().trimmed().endsWith("%%EOF"));
}

TEST_P(VeltaReportTool, BrokenDatabaseExitsThreeAndLeavesNoFile)
{
    // A folder without the database's files; on the server, a database
    // without the ERP's objects.
    QDir(home_->path(QString())).mkpath(QStringLiteral("empty"));
    std::unique_ptr<testsupport::ServerDatabase> empty;
    QString broken = home_->path(QStringLiteral("empty"));
    if (GetParam() == testsupport::Home::Server) {
        empty = std::make_unique<testsupport::ServerDatabase>();
        broken = empty->address();
    }
    const ToolRun r = report({"--db", broken, "--de", "01/01/2024", "--ate", "31/12/2024",
                              "--formato", "csv", "--saida", out("broken.csv")});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_FALSE(QFile::exists(out("broken.csv")));

    // An output folder that does not exist: nothing half-written anywhere.
    const ToolRun noFolder = reportAll(out("nao/existe/saida.csv"));
    EXPECT_EQ(noFolder.exitCode, 3) << noFolder.err.toStdString();
}

TEST_P(VeltaReportTool, RefusedRunLeavesAnEarlierFileUntouched)
{
    const QString file = out("kept.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("anterior\n");
    f.close();
    const ToolRun r = report({"--db", dir_, "--de", "01/01/1990", "--ate", "02/01/1990", "--formato", "csv",
                              "--saida", file});
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior\n"));
}

TEST(CsvField, WritesEachKindAsAgreed)
{
    struct Case {
        db::Variant value;
        QByteArray text;
    };
    const Case cases[] = {
        {db::Variant::null(), ""},
        {db::Variant::fromDouble(1234567.5), "1234567.5"},
        {db::Variant::fromDouble(90.85), "90.85"},
        {db::Variant::fromDouble(-0.1), "-0.1"},
        {db::Variant::fromInt32(7), "7"},
        {db::Variant::fromDateTime(db::toDays(QDate(2025, 3, 31))), "2025-03-31"},
        {db::Variant::fromDateTime(db::toDays(QDate(2025, 3, 31)) + 0.5 + 1.0 / 86400), "2025-03-31 12:00:01"},
        {db::Variant::fromString(QStringLiteral("AÇO, FERRO")), "\"AÇO, FERRO\""},
        {db::Variant::fromString(QStringLiteral("diz \"sim\"")), "\"diz \"\"sim\"\"\""},
        {db::Variant::fromString(QStringLiteral("linha 1\nlinha 2")), "\"linha 1\nlinha 2\""},
        {db::Variant::fromString(QStringLiteral("( 00000100 ) - ALFA")), "( 00000100 ) - ALFA"},
        // Texts a spreadsheet would run as formulas stay text; numbers stay numbers.
        {db::Variant::fromString(QStringLiteral("=cmd|'/C calc'!A0")), "\"'=cmd|'/C calc'!A0\""},
        {db::Variant::fromString(QStringLiteral("+55 11 5555")), "\"'+55 11 5555\""},
        {db::Variant::fromString(QStringLiteral("-2+3")), "\"'-2+3\""},
        {db::Variant::fromString(QStringLiteral("@SUM(A1:A9)")), "\"'@SUM(A1:A9)\""},
        {db::Variant::fromString(QStringLiteral("\t=1")), "\"'\t=1\""},
        {db::Variant::fromString(QStringLiteral("\r=1")), "\"'\r=1\""},
        {db::Variant::fromString(QStringLiteral("=\"a\",b")), "\"'=\"\"a\"\",b\""},
        {db::Variant::fromString(QStringLiteral("a=b")), "a=b"},
        {db::Variant::fromDouble(-12.5), "-12.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(velta_report::csvField(c.value), c.text) << c.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Home, VeltaReportTool, ::testing::ValuesIn(testsupport::everyHome()),
                         testsupport::HomeName());

} // namespace
