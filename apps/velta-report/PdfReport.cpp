#include "PdfReport.h"

#include "ProgressLine.h"

#include "payables/layouts/ReportLayouts.h"
#include "platform/db/Query.h"
#include "platform/report/PageRenderer.h"

namespace velta_report {

PdfSummary writeReportPdf(payables::ReportQueries& queries, const payables::RunResult& run,
                          files::OutputFile& output)
{
    payables::ReportLayouts layouts(queries);
    report::Report& layout = layouts.prepare(run);

    ProgressLine progress(stderr);
    const db::Query& rows = queries.Q_Relatorio;
    report::GenerationControl control;
    control.pageDone = [&](const report::Document& document) {
        // The share done is known once every row has been read.
        progress.pages(document.pageCount(), rows.recNo() + 1, rows.readingRows() ? 0 : rows.recordCount());
    };
    const std::shared_ptr<report::Document> document = layout.generate(&control);
    progress.finish(document->pageCount());
    progress.message("gravando o PDF");
    report::writePdfToOutput(*document, output);
    return PdfSummary{document->pageCount()};
}

} // namespace velta_report
