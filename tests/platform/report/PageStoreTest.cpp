#include "platform/report/Document.h"
#include "platform/report/TextLayout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QRandomGenerator>

#include <cstring>
#include <thread>

using report::DrawItem;
using report::Page;
using report::PageStore;

namespace {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSame(const DrawItem& read, const DrawItem& written, size_t at)
{
    EXPECT_EQ(read.kind, written.kind) << "item " << at;
    EXPECT_EQ(read.variable, written.variable) << "item " << at;
    EXPECT_EQ(read.checked, written.checked) << "item " << at;
    EXPECT_EQ(read.outline, written.outline) << "item " << at;
    EXPECT_EQ(read.shrinkToFit, written.shrinkToFit) << "item " << at;
    EXPECT_EQ(read.font, written.font) << "item " << at;
    EXPECT_EQ(read.image, written.image) << "item " << at;
    EXPECT_EQ(read.alignment, written.alignment) << "item " << at;
    EXPECT_EQ(std::memcmp(&read.penPoints, &written.penPoints, sizeof read.penPoints), 0) << "item " << at;
    EXPECT_EQ(read.color, written.color) << "item " << at;
    EXPECT_EQ(read.color.spec(), written.color.spec()) << "item " << at;
    EXPECT_EQ(read.text, written.text) << "item " << at;
    EXPECT_TRUE(sameBits(read.rect.x(), written.rect.x()) && sameBits(read.rect.y(), written.rect.y())
                && sameBits(read.rect.width(), written.rect.width())
                && sameBits(read.rect.height(), written.rect.height()))
        << "item " << at;
}

DrawItem item(DrawItem::Kind kind, const QRectF& rect, const QString& text = QString())
{
    DrawItem i;
    i.kind = kind;
    i.rect = rect;
    i.text = text;
    return i;
}

// Items of every kind, with fields that differ from their neighbours' and
// coordinates of every sort a layout makes (sums that are not round, a
// negative zero, tiny and huge values).
Page varied(int seed)
{
    Page page;
    page.items.push_back(item(DrawItem::Kind::Text, QRectF(10, 0.1 + 0.2, 30, 3.5), QStringLiteral("Títulos")));
    DrawItem wide = item(DrawItem::Kind::Text, QRectF(-0.0, 1e-300, 1e300, 4), QStringLiteral("Seta ↗ e € %1").arg(seed));
    wide.font = 3;
    wide.alignment = Qt::AlignRight | Qt::AlignTop;
    wide.color = QColor::fromHsv(200, 100, 50);
    page.items.push_back(wide);
    page.items.push_back(item(DrawItem::Kind::Text, QRectF(12.345678901234, 7, 0, 0), QString()));
    DrawItem pageText = item(DrawItem::Kind::PageText, QRectF(200, 190, 80, 3.5));
    pageText.variable = report::PageVariable::PageNofM;
    pageText.shrinkToFit = true;
    pageText.font = 2;
    page.items.push_back(pageText);
    DrawItem line = item(DrawItem::Kind::Line, QRectF(6, 190, 284, 0));
    line.penPoints = 0.75f;
    line.color = Qt::blue;
    page.items.push_back(line);
    DrawItem shade = item(DrawItem::Kind::Rect, QRectF(6, 20, 284, 4));
    shade.outline = true;
    shade.color = QColor(226, 226, 226, 128);
    page.items.push_back(shade);
    DrawItem picture = item(DrawItem::Kind::Image, QRectF(220, 50, 40, 20));
    picture.image = 0;
    page.items.push_back(picture);
    DrawItem box = item(DrawItem::Kind::CheckBox, QRectF(130, 26.3 + seed, 2.5, 2.5));
    box.checked = true;
    box.penPoints = -0.0f;
    page.items.push_back(box);
    for (int row = 0; row < 40; ++row)
        page.items.push_back(item(DrawItem::Kind::Text, QRectF(6, 26 + row * 3.7 + seed / 7.0, 13, 3),
                                  QString::number(row * 1234.5 + seed, 'f', 2)));
    return page;
}

} // namespace

TEST(PageStoreTest, PagesReadBackExactlyAsTheyWereAdded)
{
    PageStore store;
    std::vector<Page> written;
    for (int p = 0; p < 5; ++p) {
        written.push_back(varied(p));
        store.append(written.back());
    }
    store.append(Page());
    ASSERT_EQ(store.size(), 6);
    Page read;
    for (int p = 0; p < 5; ++p) {
        store.read(p, read);
        ASSERT_EQ(read.items.size(), written[size_t(p)].items.size()) << "page " << p;
        for (size_t i = 0; i < read.items.size(); ++i)
            expectSame(read.items[i], written[size_t(p)].items[i], i);
    }
    store.read(5, read);
    EXPECT_TRUE(read.items.empty());
}

// Pages are packed behind the layout: a page read right after it was added
// (a preview following the generation), an earlier one, and every page of
// a store moved elsewhere read back as they were written.
TEST(PageStoreTest, PagesReadWhileMoreAreAddedAndAfterAMove)
{
    constexpr int kPages = 150; // more than wait to be packed at once
    std::vector<Page> written;
    PageStore store;
    Page read;
    for (int p = 0; p < kPages; ++p) {
        written.push_back(varied(p));
        store.append(written.back());
        for (const int at : {p, p / 2}) {
            store.read(at, read);
            ASSERT_EQ(read.items.size(), written[size_t(at)].items.size()) << "page " << at;
            expectSame(read.items.back(), written[size_t(at)].items.back(), read.items.size() - 1);
        }
    }
    PageStore moved(std::move(store));
    PageStore assigned;
    assigned.append(varied(-1));
    assigned = std::move(moved);
    ASSERT_EQ(assigned.size(), kPages);
    for (int p = 0; p < kPages; ++p) {
        assigned.read(p, read);
        ASSERT_EQ(read.items.size(), written[size_t(p)].items.size()) << "page " << p;
        for (size_t i = 0; i < read.items.size(); ++i)
            expectSame(read.items[i], written[size_t(p)].items[i], i);
    }
    EXPECT_GT(assigned.byteSize(), 0);
}

// The PDF writer reads pages on every core as soon as the layout is done,
// while the last ones may still be on their way into the store: readers that
// race for the same unfinished pages each get them whole.
TEST(PageStoreTest, PagesReadFromSeveralThreadsRightAfterTheLastIsAdded)
{
    constexpr int kPages = 120;
    constexpr int kReaders = 4;
    std::vector<Page> written;
    for (int p = 0; p < kPages; ++p)
        written.push_back(varied(p));
    for (int round = 0; round < 5; ++round) {
        PageStore store;
        for (const Page& page : written)
            store.append(page);
        std::vector<int> wrong(kReaders, 0);
        std::vector<std::thread> readers;
        for (int r = 0; r < kReaders; ++r) {
            readers.emplace_back([&, r] {
                Page read;
                // From the end, where the unfinished pages are, in a
                // different order for each reader.
                for (int n = 0; n < kPages; ++n) {
                    const int at = kPages - 1 - (n * (r + 1)) % kPages;
                    store.read(at, read);
                    const Page& page = written[size_t(at)];
                    if (read.items.size() != page.items.size() || read.items.back().text != page.items.back().text)
                        ++wrong[size_t(r)];
                }
            });
        }
        for (std::thread& reader : readers)
            reader.join();
        for (int r = 0; r < kReaders; ++r)
            EXPECT_EQ(wrong[size_t(r)], 0) << "reader " << r << ", round " << round;
    }
}

TEST(PageStoreTest, PageNumbersChangedOnceTheCountIsKnownReadBackChanged)
{
    PageStore store;
    const Page page = varied(0);
    store.append(page);
    ASSERT_EQ(store.pageTexts(0).size(), 1u);
    store.pageTexts(0)[0].font = 7;
    store.pageTexts(0)[0].rect.translate(0, 0.25);
    Page again;
    store.read(0, again);
    ASSERT_EQ(again.items.size(), page.items.size());
    EXPECT_EQ(again.items[3].kind, DrawItem::Kind::PageText);
    EXPECT_EQ(again.items[3].font, 7);
    EXPECT_DOUBLE_EQ(again.items[3].rect.top(), 190.25);
    expectSame(again.items[4], page.items[4], 4); // the items after it are as they were
}

// Numbers and dates are measured by adding up their characters' widths; the
// sum must be the width that shaping the whole text gives, to the last bit,
// or pages would be laid out differently.
TEST(TextLayoutTest, NumbersAndDatesMeasureAsShapedText)
{
    report::installFontSubstitutes();
    report::TextLayout layout;
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = qRound(report::TextLayout::kDpi / 25.4 * 1000.0);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    QRandomGenerator random(24);
    const QString characters = QStringLiteral("0123456789.,-+/:() ");
    for (const double size : {6.0, 7.5, 8.0, 10.0}) {
        for (const bool bold : {false, true}) {
            report::ReportFont font;
            font.pointSize = size;
            font.bold = bold;
            const QFontMetricsF shaped(font.toQFont(), &device);
            for (int n = 0; n < 300; ++n) {
                QString text;
                const int length = 1 + int(random.bounded(14));
                for (int i = 0; i < length; ++i)
                    text += characters[int(random.bounded(characters.size()))];
                for (const QString& t : {text, text + QStringLiteral("x")}) // and one shaped the usual way
                    ASSERT_EQ(layout.widthMm(font, t), shaped.horizontalAdvance(t) * 25.4 / report::TextLayout::kDpi)
                        << qPrintable(t) << " at " << size << (bold ? " bold" : "");
            }
        }
    }
}
