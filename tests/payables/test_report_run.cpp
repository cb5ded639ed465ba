// The run up to the report's rows: its refusals in order, the base date, the
// key lists and the header texts, on the book.

#include "PayablesBook.h"

#include "payables/core/PayablesRun.h"
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace {

using namespace payables;

// Each test runs once for each home that everyHome() lists. The tests share one book, while
// queries, result and campo are new for each test. Most tests go through refusal(), then read what
// the run left: result after a success, campo after a refusal, and the bound parameters in
// queries.
class ReportRun : public ::testing::TestWithParam<testsupport::Home> {
protected:
    void SetUp() override { book_.on(GetParam()); }
    // book_ is static and outlives the fixture object of each test, so it is let go here, after
    // the last test of the suite.
    static void TearDownTestSuite() { book_.reset(); }


    // The run's refusal message, or "" when it ran.
    std::string refusal(const PayablesFilter& f)
    {
        // Only RunRefused is turned into text. A db::Error passes through and fails the test, so
        // the test of the bad branch line calls runReport itself.
        try {
            // A refusal throws before the assignment, so result then still holds what the previous
            // run gave.
            result = runReport(queries, f);
        } catch (const RunRefused& refused) {
            campo = refused.campo();
            return refused.message().toStdString();
        }
        return {};
    }

    static QStringList keyList(int chave)
    {
        db::Query q;
        // A key stands in NUMERO or in CARACTER, and NVL takes the number when there is one. The
        // sort is on text, so the order typed by the user is lost and 10 would come before 2.
        q.setSqlText(QStringLiteral("SELECT NVL(TO_CHAR(NUMERO), CARACTER) V FROM VELTA.CLAUSULA_IN "
                                    "WHERE CHAVE = :c ORDER BY 1"));
        q.paramByName(QStringLiteral("c")).setAsInteger(chave);
        q.open();
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << q.field(0).asString();
        return values;
    }

    static inline book::SharedBook book_;
    ReportQueries queries;
    RunResult result;
    RunRefused::Campo campo = RunRefused::Campo::Nenhum;
};


TEST_P(ReportRun, RefusesInOrderWithTheWindowsWords)
{
    struct Case {
        const char* why;
        void (*set)(PayablesFilter&);
        QString message;
        RunRefused::Campo campo;
    };
    // Cases with two faults pin the order of the checks: a missing end date wins over missing
    // origins, and a refused species also wins over missing origins. The last two cases pass these
    // checks and are refused for want of rows.
    const Case cases[] = {
        {"no start date", [](PayablesFilter& f) { f.dataInicial.reset(); }, mensagens::kDatasVazias,
         RunRefused::Campo::Datas},
        // Empty dates come before every other check.
        {"no end date, no origin", [](PayablesFilter& f) { f.dataFinal.reset(), f.origens.fill(false); },
         mensagens::kDatasVazias, RunRefused::Campo::Datas},
        {"end before start", [](PayablesFilter& f) { f.dataFinal = f.dataInicial->addDays(-1); },
         mensagens::kDatasInvertidas, RunRefused::Campo::Datas},
        {"species not allowed", [](PayablesFilter& f) { f.especie = "RES", f.origens.fill(false); },
         mensagens::kEspecieNaoPermitida, RunRefused::Campo::Especie},
        {"unknown species", [](PayablesFilter& f) { f.especie = "XYZ"; }, mensagens::kEspecieNaoPermitida,
         RunRefused::Campo::Especie},
        {"no origin", [](PayablesFilter& f) { f.origens.fill(false); }, mensagens::kSemOrigem,
         RunRefused::Campo::Origem},
        {"no row", [](PayablesFilter& f) { f.dataInicial = f.dataFinal = QDate(2030, 1, 1); }, mensagens::kSemDados,
         RunRefused::Campo::Nenhum},
        {"blank branch lines name no company", [](PayablesFilter& f) { f.empresas = " \n  "; },
         mensagens::kSemDados, RunRefused::Campo::Nenhum},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh filter, so the change of one case can't reach the next.
        PayablesFilter f = book::filter();
        c.set(f);
        EXPECT_EQ(refusal(f), c.message.toStdString()) << c.why;
        // campo is read after refusal() has set it. A run that isn't refused would leave the value
        // of the case before.
        EXPECT_EQ(campo, c.campo) << c.why;
    }
}

TEST_P(ReportRun, AcceptsEqualDatesAndSpeciesZero)
{
    PayablesFilter f = book::filter();
    // A period of one day is valid: only an end before the start counts as inverted.
    f.dataInicial = f.dataFinal = QDate(2025, 3, 10);
    f.especie = QStringLiteral("0");
    // An empty text also means that the book has a row for this day, since a run without rows is
    // refused with kSemDados.
    EXPECT_EQ(refusal(f), "");
    EXPECT_FALSE(result.legendaEspecie.has_value()) << "species 0 that names no species leaves its caption";
    EXPECT_EQ(result.header.periodo, QStringLiteral("10/03/2025 a 10/03/2025"));
}

TEST_P(ReportRun, FillsKeyListsAndHeader)
{
    PayablesFilter f = book::filter();
    // The list mixes a code that isn't permitted (99), an empty line and a padded code. What must
    // remain is 2 and 1.
    f.empresas = QStringLiteral("2\n99\n\n 1 ");
    f.banco = QStringLiteral("341");
    f.indice = QStringLiteral("2");
    // Positions 0, 4 and 6 are on, which become the keys A, M and P in key list 5.
    f.origens = {true, false, false, false, true, false, true};
    f.situacao = Situacao::Todos;
    f.aprovacao = Aprovacao::Ambos;
    f.empresaLocalTexto = QStringLiteral("<Todas>");
    f.indice = QStringLiteral("0");
    // The checks below read result, which a refusal would leave unfilled, so the test stops here
    // if the run is refused.
    ASSERT_EQ(refusal(f), "");
    // Only permitted companies, in the order of the list.
    EXPECT_EQ(keyList(1), (QStringList{"1", "2"}));
    // The header keeps the order typed, 2 before 1, while keyList() above returns the same codes
    // sorted.
    EXPECT_EQ(result.header.empresas, QStringLiteral("2 - 1"));
    EXPECT_EQ(keyList(5), (QStringList{"A", "M", "P"}));
    EXPECT_EQ(result.header.banco, QStringLiteral("ITAÚ"));
    EXPECT_EQ(result.header.indice, QStringLiteral("< Todos >"));
    EXPECT_EQ(result.header.titulo, QStringLiteral("Títulos Pagar Geral"));
    EXPECT_EQ(result.header.dataBase, QStringLiteral("31/03/2025"));
    EXPECT_EQ(result.header.periodo, QStringLiteral("01/03/2025 a 31/03/2025"));
    EXPECT_EQ(result.header.empresaLocal, QStringLiteral("<Todas>"));

    // An empty branch list: every permitted company, key list 1 empty.
    f.empresas.clear();
    // The same queries run again after key list 1 held 1 and 2, so the empty list below also shows
    // that the keys of the earlier run are gone.
    ASSERT_EQ(refusal(f), "");
    EXPECT_EQ(result.header.empresas, QStringLiteral("(0) - <Todos>"));
    EXPECT_TRUE(keyList(1).isEmpty());
}

TEST_P(ReportRun, BaseDateIsTheServersDayWhenEmpty)
{
    PayablesFilter f = book::filter();
    f.dataBase.reset();
    ASSERT_EQ(refusal(f), "");
    // The base date is a count of days and must be whole: a time of day left in it would show as a
    // fraction.
    EXPECT_EQ(result.dataBase, std::trunc(result.dataBase));
    // The server's day is compared with the day of the machine running the test, so both clocks
    // must be on the same date.
    EXPECT_EQ(db::dateFromDays(result.dataBase), QDate::currentDate());
    EXPECT_EQ(queries.Q_Relatorio.paramByName(QStringLiteral("DATA_BASE")).value().toDouble(), result.dataBase);
}

TEST_P(ReportRun, BranchLineThatIsNoNumberIsTheDatabasesError)
{
    PayablesFilter f = book::filter();
    f.empresas = QStringLiteral("1\nabc");
    try {
        runReport(queries, f);
        // FAIL leaves the test at once, so the key list below is checked only after the expected
        // error.
        FAIL() << "a branch line that is no number must fail";
    } catch (const db::Error& e) {
        // The Oracle code for an invalid number is expected from every home, whichever database
        // answers.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-01722"))) << e.message().toStdString();
    }
    // Key list 1 keeps what the run got to before the error.
    EXPECT_EQ(keyList(1), QStringList{"1"});
}

TEST_P(ReportRun, BindsTheFiltersAsTheStatementExpects)
{
    PayablesFilter f = book::filter();
    f.banco = QStringLiteral("abc");
    f.indice = QStringLiteral("");
    f.fornecedor = QStringLiteral(" 11111111000191");
    f.matriz = QStringLiteral("  ");
    f.situacao = Situacao::Liquidados;
    // The supplier travels as typed: with its blank it names no supplier.
    ASSERT_EQ(refusal(f), mensagens::kSemDados.toStdString());
    db::Params& p = queries.Q_Relatorio.params();
    // A bank with letters and an empty index both bind as 0 instead of failing.
    EXPECT_EQ(p.byName("BANCO").value().toInt32(), 0);
    EXPECT_EQ(p.byName("INDICE").value().toInt32(), 0);
    EXPECT_EQ(p.byName("FORNECEDOR").value().toString(), QStringLiteral(" 11111111000191"));
    EXPECT_EQ(p.byName("MATRIZ").value().toString(), QString()); // trimmed; an empty text is null to the database
    // The situation travels as two flags, so Liquidados gives N for the pending titles and S for
    // the settled ones.
    EXPECT_EQ(p.byName("PENDENTES").value().toString(), QStringLiteral("N"));
    EXPECT_EQ(p.byName("LIQUIDADOS").value().toString(), QStringLiteral("S"));
    EXPECT_EQ(p.byName("APROVACAO").value().toString(), QStringLiteral("A"));
    EXPECT_EQ(p.byName("TODAS_EMPRESAS").value().toDouble(), 1.0);
    EXPECT_EQ(p.byName("USUARIO").value().toString(), QStringLiteral("VELTA"));
}

INSTANTIATE_TEST_SUITE_P(Home, ReportRun, ::testing::ValuesIn(testsupport::everyHome()), testsupport::HomeName());

} // namespace
