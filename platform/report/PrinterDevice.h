#pragma once

namespace report {

class Document;

// Where a report's pages go when it prints on paper. The engine draws pages
// for the screen and writes PDF files itself; a printer needs Qt
// PrintSupport (and with it Qt Widgets), so the printer device comes from
// the printing library beside the engine (platform/printer), which gives a
// report its device.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // Prints the document's pages, after the device's print dialog when
    // `askFirst` (a cancelled dialog prints nothing). Throws report::Error
    // when the printer cannot start.
    virtual void print(const Document& document, bool askFirst) = 0;
};

} // namespace report
