#pragma once

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;

namespace files {
class OutputFile;
}

namespace report {

class Document;

// Draws one page of a document on a painter whose device has its logical
// resolution set (a QImage with its dots per metre, a printer, a PDF writer);
// coordinates and font sizes follow that resolution. Page variables ("page n
// of m") are resolved here.
void drawPage(QPainter& painter, const Document& document, int pageIndex);

// The screen device: a page as an image at `dpi` dots per inch (96 is 100 %).
QImage renderPage(const Document& document, int pageIndex, double dpi);

// Pages `firstIndex`..`lastIndex` (0-based) one after another on a painter
// already begun on its device, their texts measured once for that device;
// `newPage` runs between two pages (a printer's next sheet).
void drawPages(QPainter& painter, const Document& document, int firstIndex, int lastIndex,
               const std::function<void()>& newPage);

// The document's paper: its page size in millimetres, no margins, landscape
// when wider than high.
QPageLayout pageLayoutOf(const Document& document);

// The PDF device: every page into a PDF file, text kept as text, by the rule
// of files::OutputFile (throws files::WriteError for a target that may not
// be written, with the cause of a failed write).
void writePdf(const Document& document, const QString& fileName);
void writePdfToOutput(const Document& document, files::OutputFile& file);

} // namespace report
