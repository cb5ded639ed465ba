#pragma once

// Printing a report on paper: the printer device the engine leaves to this
// library (report::PrinterDevice), a Qt printer in high resolution, which
// also writes PDF files in its PDF mode.

#include "platform/report/PrinterDevice.h"

#include <functional>
#include <memory>

class QPrinter;

namespace report {

class Report;

class PaperPrinter final : public PrinterDevice {
public:
    PaperPrinter();
    ~PaperPrinter() override;

    QPrinter& printer() { return *printer_; }
    // Asked before printing when the report asks for its print dialog;
    // false cancels. None: no dialog.
    std::function<bool(QPrinter&)> dialog;

    void print(const Document& document, bool askFirst) override;

private:
    std::unique_ptr<QPrinter> printer_;
};

// The report's paper printer, made its printer device here when it has none
// (or another kind).
PaperPrinter& paperPrinter(Report& report);
// The printer of the report's paper printer, to set up before printing
// (output file, copies, PDF mode).
QPrinter& printerOf(Report& report);

// Pages `from`..`to` (1-based, 0 = last) of a document on a printer (also a
// QPrinter in PDF mode). Throws report::Error when it cannot start.
void printDocument(const Document& document, QPrinter& printer, int from = 1, int to = 0);

} // namespace report
