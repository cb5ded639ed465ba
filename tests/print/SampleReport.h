#pragma once

// A small sample report for the print windows: payable titles of a few
// suppliers on an in-memory database of the embedded driver, grouped by
// supplier with sums, "page n of m" in the footer, several A4 pages.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"

#include <memory>

namespace printtest {

class SampleReport {
public:
    // `titles` rows, spread over five suppliers.
    explicit SampleReport(int titles = 150);
    ~SampleReport();

    report::Report report;
    int generations = 0; // how often the report was produced

private:
    void createData(int titles);
    void buildLayout();

    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
    db::Database database_;
    db::Query titles_;
    report::QueryPipeline pipeline_;
};

} // namespace printtest
