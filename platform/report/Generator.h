#pragma once

#include "Band.h"
#include "Document.h"
#include "TextLayout.h"

#include <QVariant>

#include <vector>

namespace report {

class DataPipeline;
class DBCalc;
class Document;
class Report;
class ReportBody;
struct DrawItem;
struct GenerationControl;

// One generation of a report into a document: walks each pipeline once,
// fires the events, keeps the totals and lays bands out on pages. A group
// break is seen by stepping one row ahead; the walk steps back so that the
// footers print (and their events run) on the group's last row.
class Generator {
public:
    Generator(Report& report, Document& document, GenerationControl* control);
    void run();

private:
    struct Output {
        std::vector<DrawItem> items; // band coordinates
        double height = 0;
        double x = 0;                // page position of the band's left edge
        BandKind kind = BandKind::Detail;
    };

    void walk(ReportBody& body, double x);
    void printBand(Band& band, DataPipeline* pipeline, double x);
    Output render(Band& band, DataPipeline* pipeline, double x, double fromY, double toY,
                  double designHeight);
    std::vector<DBCalc*> calcsOf(ReportBody& body) const;

    // Pages.
    void place(Output&& output);
    void placeNow(Output output);
    void put(Output& output, double shiftY); // moves the items onto the page
    void recycle(Output& output);            // keeps its emptied buffer for the next band
    void beginKeep() { ++keepDepth_; }
    void endKeep();
    void flushKept();
    void noteTail(BandKind kind, size_t firstItem, double top);
    bool carryTailToNextPage(double footerHeight);
    void startPage();
    void finishPage();
    void fitPageTexts();
    bool cancelled() const;

    Report& report_;
    Document& document_;
    GenerationControl* control_;
    TextLayout layout_;
    double y_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    double freshPageTop_ = 0;
    bool pageOpen_ = false;
    Page page_; // the page being filled; the document keeps finished ones
    int keepDepth_ = 0;
    std::vector<Output> kept_;
    // The page's last detail band and the group footers placed after it,
    // which a footer that starts a new page takes along: no page begins
    // with a footer alone.
    struct Tail {
        bool open = false;
        size_t firstItem = 0; // in the page's items
        double top = 0;
    } tail_;
    // Band buffers emptied onto a page, kept for their capacity: a report
    // prints bands by the hundred thousand and allocating a buffer for each
    // showed in profiles.
    std::vector<std::vector<DrawItem>> spareItems_;
};

} // namespace report
