#pragma once

#include "DrawItem.h"
#include "PageStore.h"
#include "ReportFont.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace report {

struct Page {
    std::vector<DrawItem> items;
};

// The pages a generation produced, drawn on any device. A finished page is
// kept compactly and read back as its display list when drawn. Fonts and
// pictures are stored once and referred to by index.
class Document {
public:
    QSizeF pageSize; // mm
    QDateTime printedAt;
    std::vector<ReportFont> fonts;
    std::vector<QImage> images;
    bool complete = false;   // every page produced
    bool cancelled = false;  // generation stopped on request

    int pageCount() const { return pages_.size(); }
    // Adds a finished page after the others.
    void addPage(const Page& page) { pages_.append(page); }
    // A page's display list; the second form reuses the buffer of `into`.
    Page page(int index) const;
    void readPage(int index, Page& into) const { pages_.read(index, into); }
    // The page-number items of a page, which may change once the page count
    // is known.
    std::vector<DrawItem>& pageTexts(int index) { return pages_.pageTexts(index); }
    qint64 pageBytes() const { return pages_.byteSize(); }
    int fontIndex(const ReportFont& font);
    int imageIndex(const QImage& image);

    // The engine's wording of the page variables; the total reads "?" while
    // the document is still being produced.
    QString pageText(PageVariable variable, int pageIndex) const;

private:
    PageStore pages_;
};

} // namespace report
