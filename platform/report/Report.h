#pragma once

#include "Document.h"
#include "PageSetup.h"
#include "PrinterDevice.h"
#include "ReportBody.h"

#include <functional>
#include <memory>

namespace report {

enum class DeviceType { Screen, Printer, PdfFile };

// Lets a caller follow a generation and stop it. `pageDone` runs after each
// finished page; setting `cancelRequested` (from it or from an event handler)
// ends the generation at the next row with the pages made so far.
struct GenerationControl {
    std::function<void(const Document&)> pageDone;
    bool cancelRequested = false;
};

// A banded report: page setup, page header and footer around the data bands
// of its body, a before-print event, and the device its pages go to.
class Report : public ReportBody {
public:
    Report();
    ~Report() override;

    PageSetup page;
    Band& pageHeader() { return band(pageHeader_, BandKind::PageHeader); }
    Band& pageFooter() { return band(pageFooter_, BandKind::PageFooter); }
    Band* pageHeaderBand() const { return pageHeader_.get(); }
    Band* pageFooterBand() const { return pageFooter_.get(); }

    std::function<void(Report&)> beforePrint;

    // Output device of print(): the printer or a PDF file. The screen device
    // is a viewer's (ReportViewer), which produces pages itself.
    DeviceType deviceType = DeviceType::Screen;
    QString outputFileName;
    // Whether the printer device asks its print dialog before printing.
    bool showPrintDialog = true;
    // The printer: given by the printing library (report::paperPrinter of
    // platform/printer); none until then.
    std::unique_ptr<PrinterDevice> printerDevice;

    // Walks the data once, running every event once per row, into pages.
    std::shared_ptr<Document> generate(GenerationControl* control = nullptr);
    // The same into a document the caller already shows (pages appear in it
    // as they are finished).
    void generateInto(Document& document, GenerationControl* control = nullptr);
    // Generates and sends the pages to the chosen device.
    void print();
    // Sends pages already produced to the chosen device (no new generation,
    // so no event runs again). Throws report::Error when the device cannot
    // be written.
    void output(const Document& document);
    // Sends pages already produced to the printer device, whatever the
    // chosen device (a viewer's print button). Throws report::Error when the
    // report has no printer device.
    void outputToPrinter(const Document& document);

private:
    std::unique_ptr<Band> pageHeader_;
    std::unique_ptr<Band> pageFooter_;
};

} // namespace report
