#pragma once

// A small report over a real query of the embedded driver: region and
// supplier groups (the supplier kept together), a title group whose footer
// holds a stretching observation memo and hides itself for "/", sums and
// counts per group and in the summary (null amounts skipped), an index
// quotation sub-report in the summary and "page n of m" in the footer.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/report/Components.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"

#include <memory>

namespace report::testing {

class FixtureReport {
public:
    FixtureReport();
    ~FixtureReport();

    Report report;
    int detailAfterPrints = 0;
    int summaryBeforePrints = 0;

    static QString longObservation();

private:
    void createData();
    void buildLayout();

    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
    db::Database database_;
    db::Query titles_;
    db::Query quotations_;
    QueryPipeline titlePipeline_;
    QueryPipeline quotationPipeline_;
    SubReport* quotationSub_ = nullptr;
};

} // namespace report::testing
