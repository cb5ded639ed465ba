// The printed payables report on the book: both layouts through the PDF
// device, read back as text. Totals are checked against sums of the
// statement's rows worked out here; key list 1, the quotation table and the
// observation lines against the rules they follow.

#include "PayablesBook.h"

#include "payables/core/PayablesRun.h"
#include "payables/layouts/ReportLayouts.h"
#include "platform/db/DateTime.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/PageRenderer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/QtTestApp.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace {

using namespace payables;

// Distance in millimetres from the page's edge to the band's edge. Drawn items are placed from the
// page, while the tests give positions within the band: 273.84 in the band is 280.19 on the page.
constexpr double kMargin = 6.35;

// A totals row as printed: its label, the title count and the nine sums in
// cents, left to right.
struct Totals {
    // Also tells the levels apart: Total, Total Conta or Total Geral.
    QString label;
    long long count = 0;
    // Whole cents, so that printed and computed sums can be compared exactly, with no
    // floating-point tolerance. Position i belongs to kSummed[i].
    std::array<long long, 9> cents{};
    // Compares label, count and all nine sums, which lets whole vectors of rows be compared in one
    // expectation.
    bool operator==(const Totals&) const = default;
};

// GoogleTest finds this function through the type's namespace and uses it to show the rows when a
// comparison fails.
void PrintTo(const Totals& t, std::ostream* os)
{
    *os << t.label.toStdString() << " " << t.count;
    for (long long c : t.cents)
        *os << " " << c;
}

// The order is that of the printed columns from left to right. printedTotals fills cents by column
// position and expectedTotals by position in this list, so changing the order here would compare
// different amounts.
const std::array<const char*, 9> kSummed{"VALOR_TITULO", "VALOR_ABERTO", "VALOR_ACRESCIMOS", "VALOR_DESCONTOS",
                                         "VALOR_ATUALIZADO", "VALOR_BRUTO", "ACRESCIMO", "DESCONTO", "VALOR_LIQUIDO"};

long long centsOf(const db::Field& f)
{
    // Null adds nothing to a sum. Rounding rather than truncating matters because 0.29 * 100 is
    // slightly below 29 in a double and would lose a cent.
    return f.isNull() ? 0 : std::llround(f.asFloat() * 100);
}

// "1.234,56" (the process's separators) as cents.
long long centsOf(QString text)
{
    // The thousands points must go before the comma becomes a point: "1.234,56" turns into
    // "1234,56", then "1234.56", and gives 123456 cents. In the other order the decimal point
    // would be removed too.
    text.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return std::llround(text.toDouble() * 100);
}

// The totals rows of a report's text, in order.
std::vector<Totals> printedTotals(const QString& text)
{
    // Captures the label, the title count and the rest of the line, which holds the amounts. Lines
    // without the word Quantidade after the label are skipped, so headings and detail lines do not
    // get in.
    static const QRegularExpression row(
        QStringLiteral("^\\s*(Total Geral|Total Conta|Total)\\s+Quantidade\\s+(\\S+)\\s+(.*)$"));
    std::vector<Totals> out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            continue;
        Totals t;
        t.label = m.captured(1);
        t.count = m.captured(2).remove(QLatin1Char('.')).toLongLong();
        const QStringList amounts = m.captured(3).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // A missing amount, or one split in two by a space, is reported here with its line. The
        // loop below is bounded by both sizes, so a wrong number of amounts cannot write past the
        // array.
        EXPECT_EQ(amounts.size(), 9) << line.toStdString();
        for (int i = 0; i < std::min<int>(9, amounts.size()); ++i)
            t.cents[i] = centsOf(amounts[i]);
        out.push_back(t);
    }
    return out;
}

// The group footers and the summary the statement's rows call for, with
// their sums: one "Total" per supplier (or due date), one "Total Conta" per
// account when the account level shows, "Total Geral" last.
std::vector<Totals> expectedTotals(db::Query& rows, Quebra quebra)
{
    // levels and labels run in parallel from the outermost group to the innermost. An empty label
    // marks a level that splits the rows but prints no footer.
    QStringList levels;
    QStringList labels;
    if (quebra == Quebra::Data) {
        levels = {QStringLiteral("DATA_VENCIMENTO")};
        labels = {QStringLiteral("Total")};
    } else {
        levels = {QStringLiteral("CONTA_FORNECEDOR"), QStringLiteral("FAVORECIDOS")};
        // The account still counts as a level when its footer is not shown: one supplier under two
        // accounts makes two groups, each with its own Total.
        labels = {quebra == Quebra::ContaFornecedor ? QStringLiteral("Total Conta") : QString(), QStringLiteral("Total")};
    }
    // One running total for each level, for the group now open there; grand runs over all rows.
    std::vector<Totals> open(levels.size());
    Totals grand{QStringLiteral("Total Geral")};
    std::vector<Totals> out;
    QStringList keys;
    // Emits the footers from the innermost level outwards down to `from`, so a supplier's Total
    // comes before the Total Conta that contains it, as on paper.
    auto close = [&](int from) {
        for (int i = levels.size() - 1; i >= from; --i)
            if (!labels[i].isEmpty())
                out.push_back(open[i]);
    };
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList now;
        for (const QString& level : levels)
            now << rows.fieldByName(level).asString();
        if (!keys.isEmpty()) {
            int changed = 0;
            // Finds the outermost level whose value changed. That level and those inside it close:
            // a new supplier in the same account gives 1 and closes the supplier only, while a new
            // account gives 0 and closes both, even if the supplier's name is the same.
            while (changed < levels.size() && keys[changed] == now[changed])
                ++changed;
            if (changed < levels.size())
                close(changed);
            // The closed levels start again from zero; the levels outside them go on adding.
            for (int i = changed; i < levels.size(); ++i)
                open[i] = Totals{labels[i]};
        } else {
            for (int i = 0; i < levels.size(); ++i)
                open[i] = Totals{labels[i]};
        }
        keys = now;
        // Going through centsOf reads a null as 0, and the division brings the value back to whole
        // titles: 1 becomes 100 and then 1.
        const long long count = centsOf(rows.fieldByName(QStringLiteral("QTDE_TITULO"))) / 100;
        std::vector<Totals*> covering{&grand};
        // The pointers stay valid because open keeps its size; only its elements are replaced
        // between rows.
        for (Totals& t : open)
            covering.push_back(&t);
        for (Totals* t : covering) {
            t->count += count;
            for (size_t i = 0; i < kSummed.size(); ++i)
                t->cents[i] += centsOf(rows.fieldByName(QLatin1String(kSummed[i])));
        }
    }
    // No later row closes the last groups, so they are closed here. Without rows there is nothing
    // to close and the result is the grand total alone, all zeros.
    if (!keys.isEmpty())
        close(0);
    out.push_back(grand);
    return out;
}

// How many times consecutive rows start a new value of `fields` together.
int groupsOf(db::Query& rows, const QStringList& fields, const std::function<bool(db::Query&)>& counted = {})
{
    // Only neighbouring rows are compared, as in a report's group breaks: the values A, A, B, A
    // make three groups. If `counted` is given, it is asked about the first row of each group
    // only. The call moves the query's cursor.
    int groups = 0;
    QStringList last;
    bool first = true;
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList now;
        // Null gets a text of its own so that it does not fall into one group with an empty
        // string.
        for (const QString& f : fields)
            now << (rows.fieldByName(f).isNull() ? QStringLiteral("<null>") : rows.fieldByName(f).asString());
        if (first || now != last) {
            if (!counted || counted(rows))
                ++groups;
        }
        first = false;
        last = now;
    }
    return groups;
}

int linesContaining(const QString& text, const QString& part)
{
    // Counts lines, not occurrences: a text found twice on one line adds one.
    int n = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        n += line.contains(part) ? 1 : 0;
    return n;
}

int linesReading(const QString& text, const QString& whole)
{
    // The whole line must match, apart from the spaces around it. A search within the line would
    // count "NÃO APROVADOS" as "APROVADOS" too.
    int n = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        n += line.trimmed() == whole ? 1 : 0;
    return n;
}

// The database is shared by the whole suite, while queries, folder and document belong to one
// test. After print() the statement's rows are in queries.Q_Relatorio and the drawn pages in
// document, so a test can hold the printed text against both.
class ReportLayoutsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testsupport::qtApp();
        database_ = new book::Database;
        const double base = db::toDays(book::kBase);
        // Index 3 is there to be left out: it has a quotation at the base date, but no title uses
        // it.
        exec(QStringLiteral("INSERT INTO VELTA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (3, 'TR')"));
        // Index 1 and 2 quoted at the base date; 2 also the day before; 3 is
        // quoted but no title uses it.
        for (const auto& [indice, data, valor] : {std::tuple{1, base, 1.0}, std::tuple{2, base, 1234.5678},
                                                 std::tuple{2, base - 1, 9.99}, std::tuple{3, base, 0.5}})
            exec(QStringLiteral("INSERT INTO VELTA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (%1, %2, %3)")
                     .arg(indice)
                     .arg(data)
                     .arg(valor));
    }
    static void TearDownTestSuite()
    {
        delete database_;
        database_ = nullptr;
    }

    static void exec(const QString& sql)
    {
        db::Query q;
        q.setSqlText(sql);
        q.execSql();
    }


    // Runs and prints `f` to a PDF; its text as pdftotext -layout reads it.
    QString print(const PayablesFilter& f)
    {
        // The run has to come first, because prepare() picks and fills the layout from its result.
        const RunResult run = runReport(queries, f);
        ReportLayouts layouts(queries);
        report::Report& layout = layouts.prepare(run);
        document = layout.generate();
        const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
        // The file name is the same each time, so a test that prints several filters reads back
        // only the latest report.
        report::writePdf(*document, pdf);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // An ASSERT would not compile here, since it can be used only in functions that return
        // void.
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static QStringList keyListOne()
    {
        db::Query q;
        // Nothing is filtered out of the list, so a number stored twice comes back twice and shows
        // up in the comparison.
        q.setSqlText(QStringLiteral("SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"));
        q.open();
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << QString::number(q.field(0).asFloat());
        return values;
    }

    // Text items of page 1 whose frame starts at `left` (mm from the band's edge).
    std::vector<report::DrawItem> textsAt(double left) const
    {
        // Collects from every page, in page order and then in drawing order. The positions are
        // doubles, so a left edge within 0.01 mm counts as the same column.
        std::vector<report::DrawItem> out;
        for (int p = 0; p < document->pageCount(); ++p)
            for (const report::DrawItem& item : document->page(p).items)
                if (item.kind == report::DrawItem::Kind::Text && std::abs(item.rect.left() - (kMargin + left)) < 0.01)
                    out.push_back(item);
        return out;
    }

    static book::Database* database_;
    ReportQueries queries;
    QTemporaryDir dir;
    // The pages of the latest print(), kept because positions and check boxes cannot be read from
    // the PDF's text.
    std::shared_ptr<report::Document> document;
};

book::Database* ReportLayoutsTest::database_ = nullptr;

// Prints twelve reports, four for each of the three modes, and compares headings, group headers
// and totals with what the same rows call for.
TEST_F(ReportLayoutsTest, EveryModeAndApprovalPrintsItsHeaderGroupsAndTotals)
{
    struct Case {
        Situacao situacao;
        Quebra quebra;
        Aprovacao aprovacao;
    };
    std::vector<Case> cases;
    for (Quebra q : {Quebra::Fornecedor, Quebra::Data, Quebra::ContaFornecedor}) {
        for (Aprovacao a : {Aprovacao::Aprovados, Aprovacao::Pendentes, Aprovacao::Ambos})
            cases.push_back({Situacao::Pendentes, q, a});
        // Settlement rows: several rows of one title count it once.
        cases.push_back({Situacao::Todos, q, Aprovacao::Ambos});
    }
    for (const Case& c : cases) {
        PayablesFilter f = book::filter();
        f.situacao = c.situacao;
        f.quebra = c.quebra;
        f.aprovacao = c.aprovacao;
        const std::string why = "mode " + std::to_string(int(c.quebra)) + ", approval " +
                                std::to_string(int(c.aprovacao)) + ", situation " + std::to_string(int(c.situacao));
        const QString text = print(f);
        db::Query& rows = queries.Q_Relatorio;

        for (const char* caption : {"Empresa Local:", "Empresa:", "(0) - <Todos>", "Banco:", "< Todos >", "Índice:",
                                    "Período", "01/03/2025 a 31/03/2025", "Data Base:", "31/03/2025",
                                    "Imprime Observações", "Situação Aprovação", "Aprovações Pendentes",
                                    "Liquidações Realizadas", "Adiantamento", "Nota Entrada", "Previsões",
                                    "Venc. Original", "Atualizado", "Liquidado", "Atr.",
                                    "VELTA - Sistemas Corporativos", "Usuário: VELTA", "Página 1 de 1"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << why << ": " << caption;
        EXPECT_TRUE(text.contains(tituloRelatorio(c.situacao))) << why;

        const bool porData = c.quebra == Quebra::Data;
        const bool ambos = c.aprovacao == Aprovacao::Ambos;
        // The fields that open a group in this mode. The supplier layout groups by account and
        // supplier together, even when the account lines are not printed.
        const QStringList outer = porData ? QStringList{QStringLiteral("DATA_VENCIMENTO")}
                                          : QStringList{QStringLiteral("CONTA_FORNECEDOR"), QStringLiteral("FAVORECIDOS")};
        EXPECT_EQ(linesContaining(text, QStringLiteral("Data Vencimento:")), porData ? groupsOf(rows, outer) : 0) << why;
        EXPECT_EQ(linesContaining(text, QStringLiteral("Fornecedor:")), porData ? 0 : groupsOf(rows, outer)) << why;
        EXPECT_EQ(linesContaining(text, QStringLiteral("Conta:")),
                  c.quebra == Quebra::ContaFornecedor ? groupsOf(rows, {QStringLiteral("CONTA_FORNECEDOR")}) : 0)
            << why;
        // The approval headings are a level inside the supplier or due date group, so a new outer
        // group prints its heading again even if the approval stays the same.
        const QStringList withApproval = outer + QStringList{QStringLiteral("APROVACAO")};
        const auto approved = [](db::Query& r) { return r.fieldByName(QStringLiteral("APROVACAO")).asString() == QLatin1String("APROVADOS"); };
        const auto pending = [&](db::Query& r) { return !approved(r); };
        // The approval is one of the grouping fields, so the first row of a group speaks for the
        // whole group when it is sorted into approved or pending.
        EXPECT_EQ(linesReading(text, QStringLiteral("APROVADOS")), ambos ? groupsOf(rows, withApproval, approved) : 0) << why;
        EXPECT_EQ(linesReading(text, QStringLiteral("NÃO APROVADOS")), ambos ? groupsOf(rows, withApproval, pending) : 0)
            << why;
        // Keeps the comparison above from passing on zero against zero.
        if (ambos) {
            EXPECT_GT(linesReading(text, QStringLiteral("NÃO APROVADOS")), 0) << why;
        }

        const std::vector<Totals> expected = expectedTotals(rows, c.quebra);
        // The order of the rows counts as well: a footer printed in the wrong place fails, even
        // with the right sums.
        EXPECT_EQ(printedTotals(text), expected) << why;
        // The grand count is the number of titles listed, however many rows each has.
        EXPECT_EQ(expected.back().count, groupsOf(rows, {QStringLiteral("CHAVE")})) << why;
    }
}

// Compares the delay column with the delays that are not null, in row order. A null that printed
// as 0 would add an entry and fail the comparison.
TEST_F(ReportLayoutsTest, NullDelayPrintsAnEmptyCell)
{
    for (Quebra quebra : {Quebra::Fornecedor, Quebra::Data}) {
        PayablesFilter f = book::filter();
        f.situacao = Situacao::Todos;
        f.aprovacao = Aprovacao::Ambos;
        f.quebra = quebra;
        print(f);
        db::Query& rows = queries.Q_Relatorio;
        QStringList delays;
        int nulls = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            const db::Field& atraso = rows.fieldByName(QStringLiteral("DIA_ATRASO"));
            if (atraso.isNull())
                ++nulls;
            else
                delays << QString::number(atraso.asFloat());
        }
        // Without a null delay in the rows the test would prove nothing.
        ASSERT_GT(nulls, 0) << "the book has titles not yet late";
        QStringList printed;
        for (const report::DrawItem& item : textsAt(273.84))
            printed << item.text;
        EXPECT_EQ(printed, delays) << "mode " << int(quebra);
    }
}

TEST_F(ReportLayoutsTest, KeyListOneHoldsTheCompaniesAndEachIndexOfThePrintedRowsOnce)
{
    PayablesFilter f = book::filter();
    f.situacao = Situacao::Todos;
    f.aprovacao = Aprovacao::Ambos;
    f.empresas = QStringLiteral("1\n2");
    print(f);
    QStringList expected = {QStringLiteral("1"), QStringLiteral("2")};
    QStringList indexes;
    db::Query& rows = queries.Q_Relatorio;
    for (rows.first(); !rows.eof(); rows.next()) {
        const db::Field& indice = rows.fieldByName(QStringLiteral("CODIGO_INDICE"));
        // A null index is expected in the list as 0.
        const QString codigo = QString::number(indice.isNull() ? 0.0 : indice.asFloat());
        if (!indexes.contains(codigo))
            indexes << codigo;
    }
    // The indexes are added without regard to the companies, so a number that is both stands
    // twice: companies 1 and 2 with indexes 1 and 2 give 1, 1, 2, 2.
    expected << indexes;
    // Sorts by value to match the query's numeric order; as text, 10 would come before 2.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    EXPECT_EQ(keyListOne(), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("2")));
}

// Prints two choices of origins in both layouts, one that must bring up the quotation table and
// one that must not.
TEST_F(ReportLayoutsTest, QuotationTableListsTheCollectedIndexesAtTheBaseDateOnly)
{
    struct Case {
        const char* why;
        std::array<bool, kOrigemCount> origens;
        bool listed;
    };
    const std::array<bool, kOrigemCount> usual = {false, false, true, true, true, true, false};
    const std::array<bool, kOrigemCount> conversao = {false, false, true, false, false, false, false};
    const Case cases[] = {
        {"title 16 prints index 2", usual, true},
        {"only index 1 printed: no table", conversao, false},
    };
    for (const Case& c : cases) {
        for (Quebra quebra : {Quebra::Fornecedor, Quebra::Data}) {
            PayablesFilter f = book::filter();
            f.quebra = quebra;
            f.periodo = Periodo::Emissao; // title 16 is due after the period
            f.origens = c.origens;
            const QString text = print(f);
            EXPECT_EQ(text.contains(QStringLiteral("Cotação Índices -")), c.listed) << c.why;
            EXPECT_EQ(linesContaining(text, QStringLiteral("2 - IGP-M")), c.listed ? 1 : 0) << c.why;
            // The stored 1234.5678 is printed with two decimals, rounded up.
            EXPECT_EQ(text.contains(QStringLiteral("1.234,57")), c.listed) << c.why << ": the quotation of the base date";
            // The expression asks for space or a line's edge on both sides, so that larger amounts
            // ending in the same digits, such as 19,99, do not match.
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(^|\\s)9,99(\\s|$)"))))
                << c.why << ": the day before is not the base date";
            // Index 1 has a quotation at the base date and still gets no line.
            EXPECT_FALSE(text.contains(QStringLiteral("1 - REAL"))) << c.why;
            EXPECT_FALSE(text.contains(QStringLiteral("3 - TR"))) << c.why << ": no printed row uses index 3";
            if (c.listed) {
                const qsizetype table = text.indexOf(QStringLiteral("Cotação Índices -"));
                // If no totals line were found its position would be -1 and this check would pass
                // on that alone; the test on the line above settles only that the table exists.
                EXPECT_GT(table, text.indexOf(QStringLiteral("Total Geral"))) << "the table follows the totals";
                EXPECT_TRUE(text.mid(table, 80).contains(QStringLiteral("31/03/2025"))) << "its date is the base date";
            }
        }
    }
}

TEST_F(ReportLayoutsTest, ObservationLinesFollowTheBoxAndGrowWithTheirText)
{
    for (bool imprime : {true, false}) {
        for (Quebra quebra : {Quebra::Fornecedor, Quebra::Data}) {
            PayablesFilter f = book::filter();
            f.situacao = Situacao::Todos;
            f.aprovacao = Aprovacao::Ambos;
            f.quebra = quebra;
            f.imprimeObservacoes = imprime;
            const QString text = print(f);
            db::Query& rows = queries.Q_Relatorio;
            // A remark of just "/" counts as none. Rows are grouped by CHAVE, so a title with
            // several rows is expected to print its remark once.
            const int withText = groupsOf(rows, {QStringLiteral("CHAVE")}, [](db::Query& r) {
                return r.fieldByName(QStringLiteral("OBSERVACAO")).asString() != QLatin1String("/");
            });
            ASSERT_GT(withText, 0);
            // With both kinds of title present, the count below can tell a report that skips empty
            // remarks from one that prints a line for every title.
            ASSERT_LT(withText, groupsOf(rows, {QStringLiteral("CHAVE")})) << "the book has titles without remarks";
            EXPECT_EQ(linesContaining(text, QStringLiteral("Observação:")), imprime ? withText : 0)
                << "observations " << imprime << ", mode " << int(quebra);
            EXPECT_EQ(text.contains(QStringLiteral("Compra de insumos / Centro 10")), imprime);

            // Title 8's remark (200 a, then 100 b, cut at 255) takes two lines.
            double aTop = -1;
            // -1 means not found, as an item on the page has a top of zero or more. With the box
            // off, aTop has to stay at -1.
            double bTop = -1;
            for (const report::DrawItem& item : textsAt(17.20)) {
                if (item.text.startsWith(QStringLiteral("aaaa")))
                    aTop = item.rect.top();
                // Searches inside the text because the line may break among the a's, leaving some
                // of them before the first b. If everything stood on one line, both tops would be
                // equal and the check for a second line would fail.
                if (item.text.contains(QStringLiteral("bbbb")))
                    bTop = item.rect.top();
            }
            if (imprime) {
                ASSERT_GE(aTop, 0);
                EXPECT_GT(bTop, aTop) << "the long remark wraps onto a second line";
            } else {
                EXPECT_LT(aTop, 0);
            }
        }
    }
}

// Reads the boxes as drawn, by place and state, since the extracted text does not show whether a
// box is ticked.
TEST_F(ReportLayoutsTest, HeaderBoxesShowTheFormsChoicesAtPrintTime)
{
    PayablesFilter f = book::filter();
    // The seven flags appear in this order, left to right, in the row of boxes at 28.05: the
    // second and the last are clear.
    f.origens = {true, false, true, true, true, true, false};
    f.aprovacao = Aprovacao::Pendentes;
    f.imprimeObservacoes = true;
    print(f);
    // The page header's boxes on page 1, by their place (left, top) in the band.
    std::map<std::pair<double, double>, bool> boxes;
    // Keeps the boxes above 46.30 mm on the page, 39.95 within the band. Positions are rounded to
    // hundredths because they serve as map keys and must equal the literals below exactly.
    for (const report::DrawItem& item : document->page(0).items)
        if (item.kind == report::DrawItem::Kind::CheckBox && item.rect.top() < kMargin + 39.95)
            boxes[{std::round((item.rect.left() - kMargin) * 100) / 100,
                   std::round((item.rect.top() - kMargin) * 100) / 100}] = item.checked;
    const std::map<std::pair<double, double>, bool> expected = {
        {{126.47, 24.87}, true},                         // observations
        {{126.47, 28.05}, true},  {{144.20, 28.05}, false}, {{161.93, 28.05}, true}, {{179.65, 28.05}, true},
        {{197.38, 28.05}, true},  {{215.11, 28.05}, true},  {{232.83, 28.05}, false}, // origins
        {{249.50, 20.11}, false}, {{249.50, 24.61}, true},  // approved, pending approval
    };
    // Comparing whole maps also catches a missing box, an extra one or one that has moved, not
    // just a wrong tick.
    EXPECT_EQ(boxes, expected);
}

} // namespace
