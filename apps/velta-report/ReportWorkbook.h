#pragma once

// The report as a workbook for analysis: sheet "Relatório" with the rows as
// typed cells (header frozen, auto-filter on it, widths fitted), sheet
// "Totais" with the layouts' group totals and grand total, sheet
// "Parâmetros" with everything that made the run, so that any figure can be
// traced back to it.

#include "payables/core/PayablesFilter.h"
#include "payables/core/PayablesRun.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace db {
class Query;
}
namespace files {
class OutputFile;
}

namespace velta_report {

struct RunRecord {
    QString database;           // the database folder, as an absolute path
    QDateTime startedAt;        // local time of the run
    payables::PayablesFilter filter;
    payables::RunResult result;
};

// Writes the workbook to `output` (in place only when complete). `rows` is
// the run's open report query. Throws xlsx::Error, files::WriteError or
// db::Error.
void writeReportWorkbook(db::Query& rows, const RunRecord& run, std::unique_ptr<files::OutputFile> output);

} // namespace velta_report
