/*
 * Runs a report from layout to output: a Generator fills a Document, which then goes to the
 * printer device or a PDF file as deviceType says. A finished document can also be output without
 * generating it again.
 */
#include "Report.h"

#include "Error.h"
#include "Generator.h"
#include "PageRenderer.h"

namespace report {

Report::Report() = default;
Report::~Report() = default;

std::shared_ptr<Document> Report::generate(GenerationControl* control)
{
    auto document = std::make_shared<Document>();
    generateInto(*document, control);
    return document;
}

void Report::generateInto(Document& document, GenerationControl* control)
{
    // Clears whatever an earlier run left in the caller's document.
    document = Document();
    Generator(*this, document, control).run();
}

void Report::print()
{
    // Checked before generating, so the pages are not laid out in vain; output checks again for
    // callers that bring their own document.
    if (deviceType == DeviceType::Screen)
        throw Error(QStringLiteral("O dispositivo de tela é o de um visualizador de relatório"));
    output(*generate());
}

void Report::output(const Document& document)
{
    switch (deviceType) {
    case DeviceType::Screen:
        throw Error(QStringLiteral("O dispositivo de tela é o de um visualizador de relatório"));
    case DeviceType::Printer:
        outputToPrinter(document);
        return;
    case DeviceType::PdfFile:
        writePdf(document, outputFileName);
        return;
    }
}

void Report::outputToPrinter(const Document& document)
{
    if (!printerDevice)
        throw Error(QStringLiteral("Nenhuma impressora foi definida para o relatório"));
    printerDevice->print(document, showPrintDialog);
}

} // namespace report
