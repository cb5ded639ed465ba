// The report's group totals and grand total worked out from its rows: which
// groups close where, in what order, and what each sums.

#include "payables/core/ReportTotals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedConnection.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using db::Variant;
using payables::GroupTotals;
using payables::Quebra;
using Level = GroupTotals::Level;

// One row of the statement as far as the totals read it.
struct Row {
    const char* conta;
    const char* fornecedor;
    double vencimento;
    // A further row gets null for both value and count, so a title spread over several rows adds
    // its value once and counts as one.
    std::optional<double> valorTitulo; // with the title's count of 1; none: a further row of the title
    // aberto fills both ABERTO and ATUALIZADO, and liquido fills both BRUTO and LIQUIDO, because
    // the rows carry no additions or discounts.
    double aberto = 0;
    double liquido = 0;
};

// Feeds hand-written rows through a scripted connection, so the totals are tested without a
// database. open() turns the rows into a result set, computeTotals() reads it, and summary()
// reduces the groups to short lines that a test can compare.
class ReportTotals : public ::testing::Test {
protected:
    ReportTotals() { database_.bind(&connection_); }
    ~ReportTotals() override
    {
        // The query is closed while its connection is still bound; only then is the database
        // unbound.
        query_.close();
        database_.unbind();
    }

    db::Query& open(const std::vector<Row>& rows)
    {
        std::vector<db::ColumnInfo> columns{{"CONTA_FORNECEDOR", db::FieldKind::Text},
                                            {"FAVORECIDOS", db::FieldKind::Text},
                                            {"DATA_VENCIMENTO", db::FieldKind::DateTime}};
        // The columns follow the order of totalColumns(), and the values below are listed by
        // position. A total added or moved there needs the same change in each row here.
        for (const payables::TotalColumn& t : payables::totalColumns())
            columns.push_back({QLatin1String(t.column), db::FieldKind::Float});
        std::vector<std::vector<Variant>> values;
        for (const Row& r : rows) {
            const Variant once = r.valorTitulo ? Variant::fromDouble(*r.valorTitulo) : Variant::null();
            const Variant count = r.valorTitulo ? Variant::fromDouble(1) : Variant::null();
            // QTDE, VALOR, ABERTO, ACRESCIMOS, DESCONTOS, ATUALIZADO, BRUTO, ACRESCIMO, DESCONTO, LIQUIDO
            values.push_back({Variant::fromString(QString::fromUtf8(r.conta)),
                              Variant::fromString(QString::fromUtf8(r.fornecedor)),
                              Variant::fromDateTime(r.vencimento), count, once, Variant::fromDouble(r.aberto),
                              Variant::fromDouble(0), Variant::null(), Variant::fromDouble(r.aberto),
                              Variant::fromDouble(r.liquido), Variant::fromDouble(0), Variant::fromDouble(0),
                              Variant::fromDouble(r.liquido)});
        }
        // The answer of an earlier open() is dropped, so a test can open several sets of rows
        // under the same statement text.
        connection_.rules.clear();
        connection_.answer(QStringLiteral("LINHAS"), columns, values);
        query_.setSqlText(QStringLiteral("SELECT * FROM LINHAS"));
        query_.open();
        // This is the fixture's one query, not a copy. The next open() replaces its rows, so the
        // totals must be computed before that.
        return query_;
    }

    // "level key: count value open settled" per group, for compact comparisons.
    static QStringList summary(const std::vector<GroupTotals>& groups)
    {
        QStringList lines;
        for (const GroupTotals& g : groups) {
            // The names are picked by the numeric value of Level, so their order must match the
            // enum.
            static const char* const names[] = {"conta", "fornecedor", "vencimento", "geral"};
            // The key is the field the group breaks on. The grand total has none, which is why its
            // line reads "geral :" with a blank before the colon. A date group without a date
            // would show -1.
            QString key = g.level == Level::Conta        ? g.conta
                          : g.level == Level::Fornecedor ? g.fornecedor
                          : g.level == Level::Vencimento ? QString::number(g.vencimento.value_or(-1))
                                                         : QString();
            // Positions 0, 1, 2 and 9 are QTDE, VALOR, ABERTO and LIQUIDO. The other six totals
            // don't appear in these lines.
            lines << QStringLiteral("%1 %2: %3 %4 %5 %6")
                         .arg(QLatin1String(names[static_cast<int>(g.level)]), key)
                         .arg(g.totals[0])
                         .arg(g.totals[1], 0, 'f', 2)
                         .arg(g.totals[2], 0, 'f', 2)
                         .arg(g.totals[9], 0, 'f', 2);
        }
        return lines;
    }

private:
    // Members are destroyed in reverse order, so the connection, declared first, outlives the
    // database bound to it and the query.
    testsupport::ScriptedConnection connection_;
    db::Database database_{QStringLiteral("TOTALS_ROWS")};
    db::Query query_{QStringLiteral("TOTALS_ROWS")};
};

// Two suppliers under account 1, one under account 2. Supplier A's first
// title is open with two settlements: three rows, value and count on one.
const std::vector<Row> kBook = {
    {"1 - Fornecedores", "(100) - A", 45700, 1000, 600, 0},
    {"1 - Fornecedores", "(100) - A", 45700, std::nullopt, 0, 150},
    {"1 - Fornecedores", "(100) - A", 45700, std::nullopt, 0, 250},
    {"1 - Fornecedores", "(100) - A", 45710, 80, 80, 0},
    {"1 - Fornecedores", "(200) - B", 45700, 300, 0, 300},
    {"2 - Serviços", "(300) - C", 45710, 50.25, 50.25, 0},
};

TEST_F(ReportTotals, GroupsCloseInnermostFirstWithTheirSumsAndTheGrandTotalComesLast)
{
    struct Case {
        const char* why;
        Quebra quebra;
        QStringList expected;
    };
    // Supplier A has four rows but two titles: value 1000 + 80 = 1080, open 600 + 80 = 680,
    // settled 150 + 250 = 400. With B's 300 settled, account 1 reaches 1380 and 700. The grand
    // total adds C's 50.25 and is the same in both layouts, so account lines aren't summed a
    // second time.
    const Case cases[] = {
        {"by supplier: the account level prints nothing", Quebra::Fornecedor,
         {"fornecedor (100) - A: 2 1080.00 680.00 400.00", "fornecedor (200) - B: 1 300.00 0.00 300.00",
          "fornecedor (300) - C: 1 50.25 50.25 0.00", "geral : 4 1430.25 730.25 700.00"}},
        {"by account and supplier: each account after its suppliers", Quebra::ContaFornecedor,
         {"fornecedor (100) - A: 2 1080.00 680.00 400.00", "fornecedor (200) - B: 1 300.00 0.00 300.00",
          "conta 1 - Fornecedores: 3 1380.00 680.00 700.00", "fornecedor (300) - C: 1 50.25 50.25 0.00",
          "conta 2 - Serviços: 1 50.25 50.25 0.00", "geral : 4 1430.25 730.25 700.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(summary(payables::computeTotals(open(kBook), c.quebra)), c.expected);
    }
}

TEST_F(ReportTotals, DueDateGroupsBreakOnEachChangeOfTheDate)
{
    // Rows in the date layout's order.
    const std::vector<Row> rows = {
        {"1", "(100) - A", 45700, 1000, 600, 0},
        {"1", "(100) - A", 45700, std::nullopt, 0, 400},
        {"1", "(200) - B", 45700, 300, 0, 300},
        {"1", "(100) - A", 45710, 80, 80, 0},
    };
    // The change from A to B inside date 45700 closes nothing: 1000 + 300 = 1300 from two titles
    // in three rows. Supplier A comes back under 45710, and its 80 belongs to that date.
    EXPECT_EQ(summary(payables::computeTotals(open(rows), Quebra::Data)),
              (QStringList{"vencimento 45700: 2 1300.00 600.00 700.00", "vencimento 45710: 1 80.00 80.00 0.00",
                           "geral : 3 1380.00 680.00 700.00"}));
}

TEST_F(ReportTotals, AnAccountChangeSplitsTheSupplierGroupAlsoWhenAccountsDoNotPrint)
{
    const std::vector<Row> rows = {
        {"1", "(100) - A", 45700, 10, 10, 0},
        {"2", "(100) - A", 45700, 20, 20, 0},
    };
    // The supplier text is the same in both rows, yet the groups stay apart as 10 and 20 instead
    // of one of 30. The hidden account level still ends the groups inside it.
    EXPECT_EQ(summary(payables::computeTotals(open(rows), Quebra::Fornecedor)),
              (QStringList{"fornecedor (100) - A: 1 10.00 10.00 0.00", "fornecedor (100) - A: 1 20.00 20.00 0.00",
                           "geral : 2 30.00 30.00 0.00"}));
}

TEST_F(ReportTotals, ManyCentsAddUpExactlyAndNoRowsGiveAZeroGrandTotal)
{
    std::vector<Row> cents(1000, Row{"1", "(100) - A", 45700, 0.01, 0.01, 0});
    const std::vector<GroupTotals> totals = payables::computeTotals(open(cents), Quebra::Fornecedor);
    // The comparison is exact, with no tolerance, so the sum must not carry the error of a
    // thousand plain additions.
    EXPECT_EQ(totals.back().totals[1], 10.0); // binary floating point alone gives 9.99999999999983
    EXPECT_EQ(totals.back().totals[0], 1000.0);
    // rows counts the rows read, while position 0 counts titles. They agree here because each row
    // carries a title value.
    EXPECT_EQ(totals.back().rows, 1000);

    const std::vector<GroupTotals> none = payables::computeTotals(open({}), Quebra::ContaFornecedor);
    // Without rows no supplier or account group opens, and the grand total stands alone. The size
    // is asserted first because the lines below read element 0.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].level, Level::Geral);
    // An array initialized with empty braces is all zeros, so this checks every total, also those
    // that summary() leaves out.
    EXPECT_EQ(none[0].totals, (std::array<double, payables::kTotalCount>{}));
}

} // namespace
