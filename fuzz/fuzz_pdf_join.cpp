// Joins mutated PDF documents: the input holds one or more documents
// separated by a line "%%VELTA-NEXT%%". The joiner either joins them or
// refuses with report::Error.

#include "platform/report/Error.h"
#include "platform/report/PdfJoin.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray separator("\n%%VELTA-NEXT%%\n");
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<QByteArray> documents;
    qsizetype from = 0;
    for (qsizetype at; (at = input.indexOf(separator, from)) >= 0 && documents.size() < 8; from = at + separator.size())
        documents.push_back(input.mid(from, at - from));
    documents.push_back(input.mid(from));
    try {
        report::joinPdfDocuments(documents);
    } catch (const report::Error&) {
        // Input of another form than the writer's is refused.
    }
    return 0;
}
