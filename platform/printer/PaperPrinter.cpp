/*
 * Prints a report's document through a QPrinter. The report owns its printer device;
 * paperPrinter() finds or installs it, so settings made through printerOf() reach the printer that
 * print() later uses.
 */
#include "PaperPrinter.h"

#include "platform/report/Document.h"
#include "platform/report/Error.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace report {

PaperPrinter::PaperPrinter()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

PaperPrinter::~PaperPrinter() = default;

void PaperPrinter::print(const Document& document, bool askFirst)
{
    // Without a dialog function, printing goes ahead even when askFirst is set.
    if (askFirst && dialog && !dialog(*printer_))
        return;
    printDocument(document, *printer_);
}

PaperPrinter& paperPrinter(Report& report)
{
    if (auto* paper = dynamic_cast<PaperPrinter*>(report.printerDevice.get()))
        return *paper;
    auto paper = std::make_unique<PaperPrinter>();
    // Taken before the move hands the object to the report.
    PaperPrinter& out = *paper;
    report.printerDevice = std::move(paper);
    return out;
}

QPrinter& printerOf(Report& report)
{
    return paperPrinter(report).printer();
}

void printDocument(const Document& document, QPrinter& printer, int from, int to)
{
    if (document.pageCount() == 0)
        return;
    // For 10 pages, `from` 0 and `to` 99 become 1 and 10; drawPages() counts from zero and gets 0
    // and 9.
    const int last = to <= 0 ? document.pageCount() : std::min(to, document.pageCount());
    const int first = std::max(1, from);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(document));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão"));
    drawPages(painter, document, first - 1, last - 1, [&printer] { printer.newPage(); });
    painter.end();
}

} // namespace report
