// Printing on paper: the engine hands its pages to the report's printer
// device, the paper printer asks its dialog first when the report says so,
// and a report with no printer device refuses to print on paper.

#include "FixtureReport.h"

#include "platform/printer/PaperPrinter.h"
#include "platform/report/Error.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

using report::testing::FixtureReport;

namespace {

// Notes what it was given instead of printing.
class RecordingPrinter : public report::PrinterDevice {
public:
    int calls = 0;
    int pages = 0;
    bool askedFirst = false;

    void print(const report::Document& document, bool askFirst) override
    {
        ++calls;
        pages = document.pageCount();
        askedFirst = askFirst;
    }
};

TEST(PaperPrinting, ThePrinterDeviceGetsThePagesAndWhetherToAskFirst)
{
    for (const bool showDialog : {true, false}) {
        SCOPED_TRACE(showDialog ? "with the dialog" : "without the dialog");
        FixtureReport fixture;
        auto device = std::make_unique<RecordingPrinter>();
        // The reference is taken before the move because the report owns the device afterwards.
        // Moving a unique_ptr leaves the object where it is, so the reference stays good for as
        // long as the fixture lives.
        RecordingPrinter& recorded = *device;
        fixture.report.printerDevice = std::move(device);
        fixture.report.showPrintDialog = showDialog;
        fixture.report.deviceType = report::DeviceType::Printer;
        fixture.report.print();
        EXPECT_EQ(recorded.calls, 1);
        EXPECT_EQ(recorded.pages, 2);
        EXPECT_EQ(recorded.askedFirst, showDialog);
    }
}

TEST(PaperPrinting, AReportWithNoPrinterDeviceRefusesToPrintOnPaper)
{
    FixtureReport fixture;
    // Generating works without a printer device, so the document is made first and a throw can be
    // pinned on the output call under test.
    const auto document = fixture.report.generate();
    ASSERT_FALSE(fixture.report.printerDevice);
    EXPECT_THROW(fixture.report.outputToPrinter(*document), report::Error);
    // outputToPrinter() was called directly above; output() picks its route from deviceType, so
    // this has to be set for the refusal to be reached that way too.
    fixture.report.deviceType = report::DeviceType::Printer;
    EXPECT_THROW(fixture.report.output(*document), report::Error);
}

TEST(PaperPrinting, TheDialogIsAskedOnlyWhenTheReportSaysSoAndACancelPrintsNothing)
{
    struct Case {
        const char* why;
        bool showDialog;
        bool dialogAgrees;
        int dialogCalls;
        bool printed;
    };
    // In the last row dialogAgrees is false and the page is still printed, which shows that the
    // dialog's answer plays no part when the dialog is not shown.
    const Case cases[] = {
        {"dialog shown and accepted", true, true, 1, true},
        {"dialog shown and cancelled", true, false, 1, false},
        {"dialog not shown", false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        FixtureReport fixture;
        report::PaperPrinter& paper = report::paperPrinter(fixture.report);
        EXPECT_EQ(&report::paperPrinter(fixture.report), &paper) << "one paper printer per report";
        // Sending the printer's output to a PDF file needs no real printer, and whether that file
        // exists afterwards tells if anything was printed.
        paper.printer().setOutputFormat(QPrinter::PdfFormat);
        paper.printer().setOutputFileName(pdf);
        int dialogCalls = 0;
        // Stands in for the user: returning false is a cancel. The counter is captured by
        // reference, so it can be checked once print() has returned.
        paper.dialog = [&](QPrinter& printer) {
            ++dialogCalls;
            EXPECT_EQ(&printer, &paper.printer());
            return c.dialogAgrees;
        };
        fixture.report.showPrintDialog = c.showDialog;
        fixture.report.deviceType = report::DeviceType::Printer;
        fixture.report.print();
        EXPECT_EQ(dialogCalls, c.dialogCalls);
        EXPECT_EQ(QFileInfo::exists(pdf), c.printed);
    }
}

TEST(PaperPrinting, AnotherDeviceMakesWayForThePaperPrinterWhenOneIsAskedFor)
{
    FixtureReport fixture;
    fixture.report.printerDevice = std::make_unique<RecordingPrinter>();
    // Asking for the paper printer replaces the device set above and destroys it, since the report
    // held its only owner. A reference kept to the recording device would dangle from here on.
    report::PaperPrinter& paper = report::paperPrinter(fixture.report);
    EXPECT_EQ(fixture.report.printerDevice.get(), &paper);
    EXPECT_EQ(&report::printerOf(fixture.report), &paper.printer());
}

} // namespace
