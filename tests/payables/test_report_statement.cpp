// The report statement on the book: every combination of the window's
// choices against rows worked out from the rules, the edges the rules name,
// and the text the sections leave.

#include "ExpectedRows.h"
#include "PayablesBook.h"

#include "payables/core/PayablesRun.h"
#include "payables/core/ReportStatement.h"
#include "platform/db/Params.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using namespace payables;

QString describe(const std::vector<book::RowText>& rows)
{
    QString text;
    for (const book::RowText& r : rows)
        text += r.join(QLatin1Char('|')) + QLatin1Char('\n');
    return text;
}

class ReportStatement : public ::testing::TestWithParam<testsupport::Home> {
protected:
    void SetUp() override { book_.on(GetParam()); }
    static void TearDownTestSuite() { book_.reset(); }

    // The rows of a run; with `titlesWhole`, of its statement reopened with
    // the titles read whole, whatever the run chose.
    std::vector<book::RowText> run(const PayablesFilter& filter, bool titlesWhole = false)
    {
        try {
            runReport(queries, filter);
        } catch (const RunRefused& refused) {
            EXPECT_EQ(refused.message(), mensagens::kSemDados);
            return {};
        }
        if (titlesWhole) {
            readTitlesWhole(queries.Q_Relatorio);
            EXPECT_TRUE(queries.Q_Relatorio.sqlText().contains(kWholeHint));
            queries.Q_Relatorio.open();
        }
        return book::actualRows(queries.Q_Relatorio);
    }

    static inline const QString kWholeHint = QStringLiteral("/*+ FULL(TIT) */");

    // The row of a title of the last run with the given type.
    QStringList row(const std::vector<book::RowText>& rows, int chave, const char* tipo)
    {
        for (const book::RowText& r : rows) {
            if (r[1] == QString::number(chave) && r[0] == QLatin1String(tipo))
                return r;
        }
        return {};
    }

    static inline book::SharedBook book_;
    ReportQueries queries;
};

struct Combination {
    Situacao situacao;
    Aprovacao aprovacao;
    Periodo periodo;
    Quebra quebra;
    PagFor pagFor;
    int payeeMode;
};

std::vector<Combination> everyCombination()
{
    std::vector<Combination> all;
    const std::pair<Situacao, Aprovacao> coupled[] = {
        {Situacao::Pendentes, Aprovacao::Aprovados}, {Situacao::Pendentes, Aprovacao::Pendentes},
        {Situacao::Pendentes, Aprovacao::Ambos}, {Situacao::Liquidados, Aprovacao::Aprovados},
        {Situacao::Todos, Aprovacao::Ambos}};
    for (const auto& [situacao, aprovacao] : coupled)
        for (Periodo periodo : {Periodo::Baixa, Periodo::Emissao, Periodo::Vencimento})
            for (Quebra quebra : {Quebra::Fornecedor, Quebra::Data, Quebra::ContaFornecedor})
                for (PagFor pagFor : {PagFor::Todos, PagFor::Enviados, PagFor::NaoEnviados})
                    for (int payee : {0, 1})
                        all.push_back({situacao, aprovacao, periodo, quebra, pagFor, payee});
    return all;
}

TEST_P(ReportStatement, EveryCombinationListsTheRowsTheRulesGive)
{
    int withRows = 0;
    for (const Combination& c : everyCombination()) {
        PayablesFilter f = book::filter();
        f.situacao = c.situacao;
        f.aprovacao = c.aprovacao;
        f.periodo = c.periodo;
        f.quebra = c.quebra;
        f.pagFor = c.pagFor;
        f.visualizaFornecedorFavorecido = c.payeeMode;
        const std::vector<book::RowText> expected = book::expectedRows(f, GetParam());
        const std::vector<book::RowText> actual = run(f);
        withRows += expected.empty() ? 0 : 1;
        EXPECT_EQ(describe(actual).toStdString(), describe(expected).toStdString())
            << "situação " << int(c.situacao) << ", aprovação " << int(c.aprovacao) << ", período "
            << int(c.periodo) << ", quebra " << int(c.quebra) << ", PagFor " << int(c.pagFor) << ", favorecido "
            << c.payeeMode << "\ncolunas: " << book::comparedColumns().join(QLatin1Char('|')).toStdString();
    }
    // The book is built so that most combinations list something.
    EXPECT_GT(withRows, 200);
}

// The hint to read the titles whole changes the plan only: the rows of the
// rules in every situation, approval, period and payee mode.
TEST_P(ReportStatement, TitlesReadWholeListTheRowsTheRulesGive)
{
    for (const Combination& c : everyCombination()) {
        if (c.quebra != Quebra::Fornecedor || c.pagFor != PagFor::Todos)
            continue;
        PayablesFilter f = book::filter();
        f.situacao = c.situacao;
        f.aprovacao = c.aprovacao;
        f.periodo = c.periodo;
        f.visualizaFornecedorFavorecido = c.payeeMode;
        EXPECT_EQ(describe(run(f, true)).toStdString(), describe(book::expectedRows(f, GetParam())).toStdString())
            << "situação " << int(c.situacao) << ", aprovação " << int(c.aprovacao) << ", período "
            << int(c.periodo) << ", favorecido " << c.payeeMode;
    }
}

// The run reads the titles whole when its period holds most of them, counted
// on the date the period filters the titles by; never for a period of
// settlements, which filters the payments.
TEST_P(ReportStatement, RunReadsTheTitlesWholeWhenThePeriodHoldsMostOfThem)
{
    struct Case {
        Periodo periodo;
        QDate inicio;
        QDate fim;
        bool whole;
    };
    const QDate first(1900, 1, 1);
    const QDate last(2999, 12, 31);
    const Case cases[] = {
        {Periodo::Vencimento, first, last, true},
        {Periodo::Emissao, first, last, true},
        {Periodo::Vencimento, first, first, false},
        {Periodo::Emissao, last, last, false},
        {Periodo::Baixa, first, last, false},
    };
    for (const Case& c : cases) {
        PayablesFilter f = book::filter();
        f.situacao = Situacao::Todos;
        f.aprovacao = Aprovacao::Ambos;
        f.periodo = c.periodo;
        f.dataInicial = c.inicio;
        f.dataFinal = c.fim;
        run(f);
        const QString text = queries.Q_Relatorio.sqlText();
        EXPECT_EQ(text.count(kWholeHint), c.whole ? 4 : 0)
            << "período " << int(c.periodo) << " " << c.inicio.toString().toStdString() << " a "
            << c.fim.toString().toStdString();
        EXPECT_EQ(text.count(QStringLiteral("/*LEITURA_TITULOS*/")), c.whole ? 0 : 4);
    }
}

TEST(TitlesReadWhole, FromAThirdOfTheTitles)
{
    struct Case {
        qint64 titles;
        qint64 inPeriod;
        bool whole;
    };
    const Case cases[] = {
        {0, 0, false}, {1, 0, false}, {1, 1, true}, {3, 1, true}, {4, 1, false},
        {1000000, 333334, true}, {1000000, 333333, false}, {1000000, 55721, false}, {1000000, 1000000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readsMostTitles(c.titles, c.inPeriod), c.whole) << c.inPeriod << " of " << c.titles;
}

// The edges the rules name, with the values worked out by hand.
TEST_P(ReportStatement, PartlyPaidTitleHasPendingAndLiquidationRowsMarksOnThePendingOne)
{
    PayablesFilter f = book::filter();
    f.situacao = Situacao::Todos;
    f.aprovacao = Aprovacao::Ambos;
    auto rows = run(f);
    const QStringList p = row(rows, 1, "P");
    const QStringList l = row(rows, 1, "L");
    ASSERT_FALSE(p.isEmpty());
    ASSERT_FALSE(l.isEmpty());
    // P: VALOR 1000, open 1000 - 400.009 = 599.99, VALOR_LIQUIDO 0 with both situations, the marks.
    EXPECT_EQ(p.mid(13, 1), QStringList{"1000.00"});
    EXPECT_EQ(p[17], "599.99");
    EXPECT_EQ(p[18], "0.00");
    EXPECT_EQ(p.mid(19), (QStringList{"1000.00", "1"}));
    // L: 400.009 → 400.00, 1.237 → 1.23, 400.746 → 400.74: cut, never rounded.
    // The server stores them in their NUMBER(15,2) columns as Oracle does,
    // rounded to cents, so only cents reach the statement there.
    if (GetParam() == testsupport::Home::Server)
        EXPECT_EQ(l.mid(10, 4), (QStringList{"400.01", "1.24", "0.50", "400.75"}));
    else
        EXPECT_EQ(l.mid(10, 4), (QStringList{"400.00", "1.23", "0.50", "400.74"}));
    EXPECT_EQ(l.mid(19), (QStringList{"<null>", "<null>"}));

    f.situacao = Situacao::Pendentes;
    f.aprovacao = Aprovacao::Aprovados;
    rows = run(f);
    // Pending only: VALOR_LIQUIDO of the P row is what was paid up to the base date (400.746 → 400.75 in cents).
    EXPECT_EQ(row(rows, 1, "P")[18], "400.75");
    EXPECT_TRUE(row(rows, 1, "L").isEmpty());
}

TEST_P(ReportStatement, LiquidationEdges)
{
    PayablesFilter f = book::filter();
    f.situacao = Situacao::Liquidados;
    const auto rows = run(f);
    // Two payments of title 2 on one date and type: one row of 300.
    int rowsOf2 = 0;
    for (const auto& r : rows)
        rowsOf2 += r[1] == QLatin1String("2") ? 1 : 0;
    EXPECT_EQ(rowsOf2, 1);
    EXPECT_EQ(row(rows, 2, "L")[13], "300.00");
    // Title 3: the abatement row (type 0, on the emission date, fee as addition)
    // and the payment, which carries the marks.
    const QStringList abatement = row(rows, 3, "L");
    EXPECT_EQ(abatement[7], "1");
    QStringList found;
    for (const auto& r : rows) {
        if (r[1] == QLatin1String("3"))
            found << r[7] + "@" + r[8] + ":" + r[13] + ":" + r[11] + ":" + r[19];
    }
    EXPECT_EQ(found, (QStringList{"1@25/03/2025:450.00:0.00:500.00", "0@02/03/2025:50.00:2.50:<null>"}));
    // Title 4: the offset invoice payment is no liquidation.
    EXPECT_EQ(row(rows, 4, "L")[13], "300.00");
    // Title 5 was rejected; title 10 was paid ten days late.
    EXPECT_TRUE(row(rows, 5, "L").isEmpty());
    EXPECT_EQ(row(rows, 10, "L")[15], "10");
    // Paid before its due date: not late.
    EXPECT_EQ(row(rows, 11, "L")[15], "<null>");
}

TEST_P(ReportStatement, PendingEdges)
{
    PayablesFilter f = book::filter();
    f.aprovacao = Aprovacao::Ambos;
    // A payee that is no supplier (payee mode): listed, party columns empty.
    f.visualizaFornecedorFavorecido = 1;
    auto rows = run(f);
    EXPECT_EQ(row(rows, 7, "P").mid(3, 3), (QStringList{" - ( )", "( ) - ", " - "}));
    // Both remarks empty: "/". Remarks past 255 characters are cut.
    EXPECT_EQ(row(rows, 7, "P")[6], "/");
    EXPECT_EQ(row(rows, 8, "P")[6], QString(200, 'a') + " / " + QString(52, 'b'));
    // Original due date after the base date: not late.
    EXPECT_EQ(row(rows, 8, "P")[15], "<null>");
    // Nothing open but not settled: pending, and no days late.
    EXPECT_EQ(row(rows, 11, "P")[17], "0.00");
    EXPECT_EQ(row(rows, 11, "P")[15], "<null>");
    // Late pending title: base date - due date.
    EXPECT_EQ(row(rows, 1, "P")[15], "21");

    // "Baixa" with "Pendentes": every title pending at the base date, whatever its dates.
    f.periodo = Periodo::Baixa;
    rows = run(f);
    QStringList keys;
    for (const auto& r : rows)
        keys << r[1];
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"1", "11", "15", "16", "6", "7", "8", "9"}));
}

// The section filters, each with the titles worked out by hand (both
// situations, both approvals, period on the due date).
TEST_P(ReportStatement, SectionFiltersSelectTheirTitles)
{
    const QString all = QStringLiteral("1 10 11 15 2 3 4 6 7 8");
    struct Case {
        const char* why;
        void (*set)(PayablesFilter&);
        QString keys;
    };
    const Case cases[] = {
        {"no filter", [](PayablesFilter&) {}, all},
        {"supplier ALFA", [](PayablesFilter& f) { f.fornecedor = "11111111000191"; }, "1 11 15 3"},
        {"blank supplier means all", [](PayablesFilter& f) { f.fornecedor = "   "; }, all},
        {"parent company of ALFA and GAMA, trimmed", [](PayablesFilter& f) { f.matriz = " 11111111000191 "; },
         "1 10 11 15 3 8"},
        {"bank 341", [](PayablesFilter& f) { f.banco = "341"; }, "1"},
        {"bank with letters means all", [](PayablesFilter& f) { f.banco = "abc"; }, all},
        {"species NF", [](PayablesFilter& f) { f.especie = "NF"; }, "2 6"},
        {"species 0 means all", [](PayablesFilter& f) { f.especie = "0"; }, all},
        {"index 2: its only title is due after the period", [](PayablesFilter& f) { f.indice = "2"; }, ""},
        {"origins A, T and P", [](PayablesFilter& f) { f.origens = {true, true, false, false, false, false, true}; },
         "14"},
        {"local company 2", [](PayablesFilter& f) { f.empresaLocal = 2; }, "11 3 6 8"},
        {"branch list 2 and an unknown code", [](PayablesFilter& f) { f.empresas = "2\n99"; }, "11 3 6 8"},
        {"branch list of blanks: no company", [](PayablesFilter& f) { f.empresas = "  \n "; }, ""},
    };
    for (const Case& c : cases) {
        PayablesFilter f = book::filter();
        f.situacao = Situacao::Todos;
        f.aprovacao = Aprovacao::Ambos;
        c.set(f);
        SCOPED_TRACE(c.why);
        QStringList keys;
        for (const auto& r : run(f)) {
            if (!keys.contains(r[1]))
                keys << r[1];
        }
        keys.sort();
        EXPECT_EQ(keys.join(' ').toStdString(), c.keys.toStdString()) << c.why;
    }
}

// What the sections leave of the text: exactly the chosen ones on, and no
// parameter inside a section that is off.
TEST_P(ReportStatement, SwitchedTextKeepsTheChosenSectionsOnly)
{
    struct Case {
        const char* why;
        void (*set)(PayablesFilter&);
        QStringList on;
    };
    const Case cases[] = {
        {"defaults", [](PayablesFilter&) {},
         {"FAVORECIDO1", "BANCO", "INDICE", "VENCIMENTO", "APROVADOS"}},
        {"payee mode, settlement period, both approvals, bank 0",
         [](PayablesFilter& f) {
             f.visualizaFornecedorFavorecido = 1;
             f.periodo = Periodo::Baixa;
             f.aprovacao = Aprovacao::Ambos;
             f.banco = "0";
             f.indice = "0";
         },
         {"FAVORECIDO2", "BAIXA", "AMBOS"}},
        {"supplier, species, issue period, pending approvals",
         [](PayablesFilter& f) {
             f.fornecedor = "22222222000191";
             f.especie = "NF";
             f.periodo = Periodo::Emissao;
             f.aprovacao = Aprovacao::Pendentes;
         },
         {"FAVORECIDO1", "FORNECEDOR", "BANCO", "ESPECIE", "INDICE", "EMISSAO", "PENDENTES"}},
    };
    const QStringList sections = {"FAVORECIDO1", "FAVORECIDO2", "FORNECEDOR", "BANCO", "ESPECIE", "INDICE",
                                  "VENCIMENTO", "BAIXA", "EMISSAO", "APROVADOS", "PENDENTES", "AMBOS"};
    for (const Case& c : cases) {
        PayablesFilter f = book::filter();
        f.banco = "7";
        f.indice = "3";
        c.set(f);
        db::Query q;
        prepareStatement(q, f.quebra, f.pagFor);
        switchSections(q, f);
        const QString text = q.sqlText();
        for (const QString& name : sections) {
            const bool on = text.contains("/*" + name + "(I)*/");
            const bool off = text.contains("/*" + name + "(R)");
            EXPECT_NE(on, off) << c.why << ": " << name.toStdString() << " is in one state only";
            EXPECT_EQ(on, c.on.contains(name)) << c.why << ": " << name.toStdString();
        }
        // No parameter is left inside a section that is off.
        static const QRegularExpression offSection(R"(/\*(\w+)\(R\)(.*?)\1\(R\)\*/)",
                                                   QRegularExpression::DotMatchesEverythingOption);
        for (auto it = offSection.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            EXPECT_TRUE(db::parameterNames(m.captured(2)).isEmpty()) << c.why << ": " << m.captured(0).toStdString();
        }
        // The six parameter columns stay whatever is off.
        for (const char* name : {"DATA_INICIAL", "DATA_FINAL", "FORNECEDOR", "BANCO", "ESPECIE", "INDICE"})
            EXPECT_NE(q.params().find(QLatin1String(name)), nullptr) << c.why << ": " << name;
    }
}

TEST_P(ReportStatement, MacrosStandFiveTimesAndPagForBecomesAFilter)
{
    EXPECT_EQ(masterStatement().join('\n').count(QStringLiteral("%QUEBRA%")), 5);
    EXPECT_TRUE(masterStatement().first().startsWith(QStringLiteral("/*")));
    db::Query q;
    prepareStatement(q, Quebra::ContaFornecedor, PagFor::NaoEnviados);
    EXPECT_EQ(q.sqlText().count(QStringLiteral("CONTA_FORNECEDOR, FAVORECIDO, APROVACAO, DATA_VENCIMENTO")), 5);
    EXPECT_TRUE(q.sqlText().contains(QStringLiteral("WHERE RETORNO = 0")));
    EXPECT_FALSE(q.sqlText().contains(QStringLiteral("/*FILTROPAGFOR*/")));
    prepareStatement(q, Quebra::Data, PagFor::Todos);
    EXPECT_TRUE(q.sqlText().contains(QStringLiteral("/*FILTROPAGFOR*/")));
}

INSTANTIATE_TEST_SUITE_P(Home, ReportStatement, ::testing::ValuesIn(testsupport::everyHome()),
                         testsupport::HomeName());

} // namespace
