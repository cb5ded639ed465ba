#pragma once

#include <QImage>
#include <QString>

class QPainter;

namespace files {
class OutputFile;
}
class QPrinter;

namespace report {

class Document;

// Draws one page of a document on a painter whose device has its logical
// resolution set (a QImage with its dots per metre, a printer, a PDF writer);
// coordinates and font sizes follow that resolution. Page variables ("page n
// of m") are resolved here.
void drawPage(QPainter& painter, const Document& document, int pageIndex);

// The screen device: a page as an image at `dpi` dots per inch (96 is 100 %).
QImage renderPage(const Document& document, int pageIndex, double dpi);

// The printer device: pages `from`..`to` (1-based, 0 = last) on a printer
// (also a QPrinter in PDF mode). Throws report::Error when it cannot start.
void printDocument(const Document& document, QPrinter& printer, int from = 1, int to = 0);

// The PDF device: every page into a PDF file, text kept as text, by the rule
// of files::OutputFile (throws files::WriteError for a target that may not
// be written, with the cause of a failed write).
void writePdf(const Document& document, const QString& fileName);
void writePdfToOutput(const Document& document, files::OutputFile& file);

} // namespace report
