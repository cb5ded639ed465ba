#pragma once

#include <QByteArray>

#include <vector>

namespace report {

// Joins whole PDF documents into one that holds their pages in order. It
// reads documents of the form the PDF writer produces: a classic
// cross-reference table, generation 0 everywhere, objects written whole.
// The first document's catalogue and information dictionary are kept; each
// document's page tree hangs under a new root, and font subsets of later
// documents are renamed where their tags would clash. Throws report::Error
// on input of any other form.
QByteArray joinPdfDocuments(const std::vector<QByteArray>& documents);

} // namespace report
