#pragma once

// The report as a PDF: the layout of the run's totalling mode, generated
// through the report engine and written by its PDF device into `output`
// (a file by the rule of files::OutputFile, or standard output).

#include "payables/core/PayablesRun.h"

namespace files {
class OutputFile;
}

namespace velta_report {

struct PdfSummary {
    int pages = 0;
};

PdfSummary writeReportPdf(payables::ReportQueries& queries, const payables::RunResult& run,
                          files::OutputFile& output);

} // namespace velta_report
