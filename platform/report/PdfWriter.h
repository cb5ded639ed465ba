#pragma once

#include <QDateTime>

class QIODevice;

namespace report {

class Document;

// Writes a document's pages as one PDF file straight from its display lists:
// pages are turned into content streams on every core, each font face is
// embedded once, cut down to the glyphs the pages use, and text stays text.
// Throws report::Error when the device refuses the bytes.
void writePdfFile(const Document& document, QIODevice& device,
                  const QDateTime& created = QDateTime::currentDateTime());

} // namespace report
