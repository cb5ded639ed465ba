#pragma once

// A demo database's payables report as the benchmarks run it: the database
// bound on "Data_Base" with the host's session steps, the report statement
// on every title of every period ("todos", "ambos"), and the layout the
// report window would choose for it.

#include "payables/core/PayablesRun.h"
#include "payables/layouts/ReportLayouts.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/erpdb/ErpDatabase.h"

#include <QString>

#include <memory>

class DemoReport {
    // First: the queries below go before the connection they run on.
    erpdb::Handle handle_;
    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
    db::Database database_{QStringLiteral("Data_Base")};

public:
    // Throws what opening the database or the statement throws.
    explicit DemoReport(const QString& dir);
    ~DemoReport();
    DemoReport(const DemoReport&) = delete;
    DemoReport& operator=(const DemoReport&) = delete;

    report::Report& layout() { return *layout_; }
    double statementSeconds() const { return statementSeconds_; }

    payables::ReportQueries queries;
    payables::PayablesFilter filter;

private:
    std::unique_ptr<payables::ReportLayouts> layouts_;
    report::Report* layout_ = nullptr;
    double statementSeconds_ = 0;
};
