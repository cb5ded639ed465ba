// One run of the report reads one moment of the database: what another
// session commits after the report's statement has run is seen neither by
// it nor by the quotation table the printed report reads after its totals.

#include "PayablesBook.h"

#include "payables/core/PayablesRun.h"
#include "payables/layouts/ReportLayouts.h"
#include "platform/db/DateTime.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace payables;

// Index 2's quotation at the base date, as the printed report's quotation
// table lists it.
constexpr double kQuoted = 1234.5678;
constexpr double kRequoted = 4321.5;

class RunSnapshotOnEachHome : public ::testing::TestWithParam<testsupport::Home> {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        // Another session writes while the run reads. One book at a time:
        // it holds the alias.
        database_.reset();
        database_ = std::make_unique<book::Database>(GetParam(), true);
        db::Query q;
        q.setSqlText(QStringLiteral("INSERT INTO VELTA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR)"
                                    " VALUES (2, :d, :v)"));
        q.paramByName(QStringLiteral("d")).setAsDate(db::toDays(book::kBase));
        q.paramByName(QStringLiteral("v")).setAsFloat(kQuoted);
        q.execSql();
    }

    // The filter under which title 16, of index 2, is printed.
    static PayablesFilter filterWithIndexTwo()
    {
        PayablesFilter f = book::filter();
        f.periodo = Periodo::Emissao; // title 16 is due after the period
        f.origens = {false, false, true, true, true, true, false};
        return f;
    }

    // Runs and prints the report; `between` runs after the report's
    // statement, before the layouts read anything. Returns the values of
    // the quotation table the printed report read.
    std::vector<double> printedQuotations(bool oneSnapshot, const std::function<void()>& between)
    {
        ReportQueries queries;
        std::optional<RunSnapshot> snapshot;
        if (oneSnapshot)
            snapshot.emplace(queries);
        const RunResult run = runReport(queries, filterWithIndexTwo());
        between();
        ReportLayouts layouts(queries);
        const std::shared_ptr<report::Document> document = layouts.prepare(run).generate();
        EXPECT_GT(document->pageCount(), 0);
        std::vector<double> values;
        db::Query& sub = queries.Q_SubRelatorio;
        for (sub.first(); !sub.eof(); sub.next())
            values.push_back(sub.fieldByName(QStringLiteral("VALOR")).asFloat());
        return values;
    }

    // Index 2 requoted at the base date, committed by another session.
    void requoteFromAnotherSession()
    {
        const std::unique_ptr<db::Connection> other = database_->erp().openSession();
        other->execute(QStringLiteral("UPDATE VELTA_FIN.MOVIMENTO_INDICE SET VALOR = :v"
                                      " WHERE CODIGO_INDICE = 2 AND DATA = :d"),
                       {{QStringLiteral("v"), db::ParamType::Float, db::Variant::fromDouble(kRequoted)},
                        {QStringLiteral("d"), db::ParamType::Date, db::Variant::fromDateTime(db::toDays(book::kBase))}});
        EXPECT_EQ(other->rowsAffected(), 1);
    }

    std::unique_ptr<book::Database> database_;
};

TEST_P(RunSnapshotOnEachHome, ACommitBetweenTheStatementAndTheQuotationTableIsNotSeen)
{
    struct Case {
        const char* why;
        bool oneSnapshot;
        double printed;
    };
    const Case cases[] = {
        {"one snapshot: the table shows the moment the statement read", true, kQuoted},
        // Without it the second read sees the commit: the fault the
        // snapshot is there to prevent, and proof that this test sees it.
        {"no snapshot: the table shows the later commit", false, kRequoted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetUp();
        EXPECT_EQ(printedQuotations(c.oneSnapshot, [&] { requoteFromAnotherSession(); }),
                  std::vector<double>{c.printed});
    }
}

// The snapshot ends with the run: the next run reads what was committed
// meanwhile, and the session writes again as before.
TEST_P(RunSnapshotOnEachHome, TheNextRunSeesWhatWasCommittedMeanwhile)
{
    EXPECT_EQ(printedQuotations(true, [&] { requoteFromAnotherSession(); }), std::vector<double>{kQuoted});
    EXPECT_EQ(printedQuotations(true, [] {}), std::vector<double>{kRequoted});
    db::Query q;
    q.setSqlText(QStringLiteral("UPDATE VELTA_FIN.MOVIMENTO_INDICE SET VALOR = :v WHERE CODIGO_INDICE = 2"));
    q.paramByName(QStringLiteral("v")).setAsFloat(kQuoted);
    q.execSql();
    EXPECT_EQ(printedQuotations(false, [] {}), std::vector<double>{kQuoted});
}

INSTANTIATE_TEST_SUITE_P(Home, RunSnapshotOnEachHome, ::testing::ValuesIn(testsupport::everyHome()),
                         testsupport::HomeName());

} // namespace
