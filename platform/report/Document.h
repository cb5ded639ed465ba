#pragma once

#include "ReportFont.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace report {

// What a page-number item prints, resolved when the page is drawn.
enum class PageVariable : quint8 { PageNumber, PageCount, PageNofM };

// One drawing operation of a page, in millimetres from the paper's top left.
struct DrawItem {
    enum class Kind : quint8 { Text, PageText, Line, Rect, Image, CheckBox };

    Kind kind = Kind::Text;
    PageVariable variable = PageVariable::PageNumber; // PageText
    bool checked = false;                             // CheckBox
    bool outline = false;                             // Rect: draw its border
    bool shrinkToFit = false;                         // PageText: fitted to `rect` once the page count is known
    int font = -1;                                    // Text, PageText: index into Document::fonts
    int image = -1;                                   // Image: index into Document::images
    Qt::Alignment alignment = Qt::AlignLeft;
    float penPoints = 0;                              // Line, Rect border, CheckBox
    QRectF rect;                                      // Line: from top-left to bottom-right
    QColor color = Qt::black;                         // text, line or fill colour
    QString text;
};

struct Page {
    std::vector<DrawItem> items;
};

// The pages a generation produced, kept as display lists and drawn on any
// device. Fonts and pictures are stored once and referred to by index.
class Document {
public:
    QSizeF pageSize; // mm
    QDateTime printedAt;
    std::vector<Page> pages;
    std::vector<ReportFont> fonts;
    std::vector<QImage> images;
    bool complete = false;   // every page produced
    bool cancelled = false;  // generation stopped on request

    int pageCount() const { return static_cast<int>(pages.size()); }
    int fontIndex(const ReportFont& font);
    int imageIndex(const QImage& image);

    // The engine's wording of the page variables; the total reads "?" while
    // the document is still being produced.
    QString pageText(PageVariable variable, int pageIndex) const;
};

} // namespace report
