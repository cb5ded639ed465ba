#pragma once

// The report as a PDF: the layout of the run's totalling mode, generated
// through the report engine and written by its PDF device. The file appears
// only when complete: pages go to a temporary file beside it, renamed at the
// end; an interrupt (Ctrl+C, SIGTERM) removes the temporary file.

#include "payables/PayablesRun.h"

#include <QString>

namespace velta_report {

struct PdfSummary {
    int pages = 0;
};

PdfSummary writeReportPdf(payables::ReportQueries& queries, const payables::PayablesFilter& filter,
                          const payables::RunResult& run, const QString& fileName);

} // namespace velta_report
