#pragma once

#include "DrawItem.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QRectF>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

namespace report {

struct Page;

// Finished pages kept compactly: a report of tens of thousands of pages
// held as display lists would take gigabytes, while a page's items repeat
// the same few fonts, colours and coordinates. Each page is a byte string
// (deflated: its rows repeat one another) that reads back into exactly the
// items it was made from (coordinates bit for bit, so that every device
// draws what it drew before). The page
// numbers of a page stay items of their own, as they change once the page
// count is known.
//
// A page is encoded when added and deflated on a thread of its own while
// the next pages are laid out; reading a page waits for its deflating.
// Reading is const and safe from several threads once no page is added.
class PageStore {
public:
    PageStore();
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;
    PageStore(PageStore&&) noexcept;
    PageStore& operator=(PageStore&&) noexcept;

    int size() const { return static_cast<int>(pages_.size()); }
    void append(const Page& page);
    // The page's items into `page` (its buffer reused).
    void read(int index, Page& page) const;
    // The page-number items of a page, in the order they were drawn.
    std::vector<DrawItem>& pageTexts(int index);
    // Bytes the stored pages take, for measurements.
    qint64 byteSize() const;

private:
    struct Stored {
        QByteArray packed;   // the page's items encoded, then deflated
        quint32 size = 0;    // of the encoding before deflating
        std::vector<DrawItem> pageTexts;
    };
    class Writer;
    class Reader;
    class Packer;

    quint32 numberRef(double value);
    quint32 colorRef(const QColor& color);

    // Pages that keep their places as more are added: the packer fills in
    // a page's bytes while the next ones are appended.
    std::deque<Stored> pages_;
    // Every coordinate and size goes into the pages as a reference to one
    // of these: a report has few distinct ones. Past a bound the values go
    // into the pages themselves, so that odd layouts cannot grow it without
    // end.
    std::vector<double> numbers_;
    QHash<quint64, quint32> numberIndex_;
    std::vector<QColor> colors_;
    QByteArray scratch_;
    // Declared last: it finishes its pages before they are destroyed.
    std::unique_ptr<Packer> packer_;
};

} // namespace report
