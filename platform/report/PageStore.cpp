#include "PageStore.h"

#include "Document.h"

#include "Error.h"

#include <cstring>

#include <zlib.h>

namespace report {
namespace {

// Distinct coordinates kept by reference at most; a page refers to others
// by value.
constexpr quint32 kNumbersAtMost = 1u << 20;

// What an item says besides its kind: which of the fields that usually
// repeat the previous item's differ from it.
enum Changed : quint8 {
    kFont = 1 << 0,
    kImage = 1 << 1,
    kAlignment = 1 << 2,
    kPen = 1 << 3,
    kColor = 1 << 4,
    kText = 1 << 5,
};

// The kind and the item's own flags in one byte.
quint8 head(const DrawItem& item)
{
    return quint8(quint8(item.kind) | quint8(item.variable) << 3 | quint8(item.checked) << 5
                  | quint8(item.outline) << 6 | quint8(item.shrinkToFit) << 7);
}

} // namespace

// Appends the encoding of items to a byte string.
class PageStore::Writer {
public:
    Writer(PageStore& store, QByteArray& out) : store_(store), out_(out) {}

    void item(const DrawItem& item)
    {
        out_ += char(head(item));
        quint8 changed = 0;
        if (item.font != last_.font)
            changed |= kFont;
        if (item.image != last_.image)
            changed |= kImage;
        if (item.alignment != last_.alignment)
            changed |= kAlignment;
        if (std::memcmp(&item.penPoints, &last_.penPoints, sizeof item.penPoints) != 0)
            changed |= kPen;
        if (item.color != last_.color)
            changed |= kColor;
        if (!item.text.isEmpty())
            changed |= kText;
        out_ += char(changed);
        if (changed & kFont)
            varint(quint32(item.font + 1));
        if (changed & kImage)
            varint(quint32(item.image + 1));
        if (changed & kAlignment)
            varint(quint32(item.alignment.toInt()));
        if (changed & kPen)
            out_.append(reinterpret_cast<const char*>(&item.penPoints), sizeof item.penPoints);
        if (changed & kColor)
            varint(store_.colorRef(item.color));
        number(item.rect.x());
        number(item.rect.y());
        number(item.rect.width());
        number(item.rect.height());
        if (changed & kText)
            text(item.text);
        last_.font = item.font;
        last_.image = item.image;
        last_.alignment = item.alignment;
        last_.penPoints = item.penPoints;
        last_.color = item.color;
    }

    // A page-number item, kept aside: only its place is written.
    void placeholder(const DrawItem& item) { out_ += char(head(item)); }

private:
    void varint(quint32 value)
    {
        while (value >= 0x80) {
            out_ += char((value & 0x7f) | 0x80);
            value >>= 7;
        }
        out_ += char(value);
    }

    void number(double value)
    {
        const quint32 ref = store_.numberRef(value);
        varint(ref);
        if (ref == 0)
            out_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    // Length and whether the characters take two bytes, then the characters.
    void text(const QString& text)
    {
        bool narrow = true;
        for (const QChar c : text)
            if (c.unicode() > 0xff) {
                narrow = false;
                break;
            }
        varint(quint32(text.size()) << 1 | (narrow ? 0u : 1u));
        if (!narrow) {
            out_.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
            return;
        }
        const qsizetype at = out_.size();
        out_.resize(at + text.size());
        char* to = out_.data() + at;
        for (const QChar c : text)
            *to++ = char(c.unicode());
    }

    PageStore& store_;
    QByteArray& out_;
    DrawItem last_;
};

// Reads items back in the order they were written.
class PageStore::Reader {
public:
    Reader(const PageStore& store, const Stored& page, const QByteArray& bytes) : store_(store), page_(page),
        at_(bytes.constData()), end_(at_ + bytes.size()) {}

    bool atEnd() const { return at_ >= end_; }

    void item(std::vector<DrawItem>& out)
    {
        const quint8 h = quint8(*at_++);
        const auto kind = DrawItem::Kind(h & 0x07);
        if (kind == DrawItem::Kind::PageText) {
            out.push_back(page_.pageTexts[pageText_++]);
            return;
        }
        DrawItem& item = out.emplace_back();
        item.kind = kind;
        item.variable = PageVariable(h >> 3 & 0x03);
        item.checked = (h >> 5 & 1) != 0;
        item.outline = (h >> 6 & 1) != 0;
        item.shrinkToFit = (h >> 7 & 1) != 0;
        const quint8 changed = quint8(*at_++);
        if (changed & kFont)
            last_.font = int(varint()) - 1;
        if (changed & kImage)
            last_.image = int(varint()) - 1;
        if (changed & kAlignment)
            last_.alignment = Qt::Alignment::fromInt(int(varint()));
        if (changed & kPen) {
            std::memcpy(&last_.penPoints, at_, sizeof last_.penPoints);
            at_ += sizeof last_.penPoints;
        }
        if (changed & kColor)
            last_.color = store_.colors_[varint()];
        item.font = last_.font;
        item.image = last_.image;
        item.alignment = last_.alignment;
        item.penPoints = last_.penPoints;
        item.color = last_.color;
        const double x = number();
        const double y = number();
        const double width = number();
        const double height = number();
        item.rect = QRectF(x, y, width, height);
        if (changed & kText)
            item.text = text();
    }

private:
    quint32 varint()
    {
        quint32 value = 0;
        for (int shift = 0;; shift += 7) {
            const quint8 byte = quint8(*at_++);
            value |= quint32(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
    }

    double number()
    {
        const quint32 ref = varint();
        if (ref != 0)
            return store_.numbers_[ref - 1];
        double value;
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }

    QString text()
    {
        const quint32 head = varint();
        const auto size = qsizetype(head >> 1);
        if (head & 1) {
            QString wide(size, Qt::Uninitialized);
            std::memcpy(wide.data(), at_, size_t(size) * sizeof(char16_t));
            at_ += size * qsizetype(sizeof(char16_t));
            return wide;
        }
        QString narrow = QString::fromLatin1(at_, size);
        at_ += size;
        return narrow;
    }

    const PageStore& store_;
    const Stored& page_;
    const char* at_;
    const char* end_;
    size_t pageText_ = 0;
    DrawItem last_;
};

PageStore::PageStore() = default;
PageStore::~PageStore() = default;
PageStore::PageStore(PageStore&&) noexcept = default;
PageStore& PageStore::operator=(PageStore&&) noexcept = default;

quint32 PageStore::numberRef(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (const auto it = numberIndex_.constFind(bits); it != numberIndex_.constEnd())
        return it.value();
    if (numbers_.size() >= kNumbersAtMost)
        return 0;
    numbers_.push_back(value);
    const auto ref = quint32(numbers_.size());
    numberIndex_.insert(bits, ref);
    return ref;
}

quint32 PageStore::colorRef(const QColor& color)
{
    for (size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i] == color)
            return quint32(i);
    colors_.push_back(color);
    return quint32(colors_.size() - 1);
}

void PageStore::append(const Page& page)
{
    Stored stored;
    scratch_.clear();
    Writer writer(*this, scratch_);
    for (const DrawItem& item : page.items) {
        if (item.kind == DrawItem::Kind::PageText) {
            writer.placeholder(item);
            stored.pageTexts.push_back(item);
        } else {
            writer.item(item);
        }
    }
    // The fastest level: pages are deflated as fast as they are made, to
    // about a third.
    uLongf packedSize = compressBound(uLong(scratch_.size()));
    packed_.resize(qsizetype(packedSize));
    if (compress2(reinterpret_cast<Bytef*>(packed_.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(scratch_.constData()), uLong(scratch_.size()), 1) != Z_OK)
        throw Error(QStringLiteral("Não foi possível guardar a página %1").arg(size() + 1));
    // Its own copy, exactly as long as it needs: the buffers keep their
    // room for the next page.
    stored.packed = QByteArray(packed_.constData(), qsizetype(packedSize));
    stored.size = quint32(scratch_.size());
    pages_.push_back(std::move(stored));
}

void PageStore::read(int index, Page& page) const
{
    page.items.clear();
    const Stored& stored = pages_.at(size_t(index));
    QByteArray bytes(qsizetype(stored.size), Qt::Uninitialized);
    uLongf size = stored.size;
    if (uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(stored.packed.constData()),
                   uLong(stored.packed.size())) != Z_OK || size != stored.size)
        throw Error(QStringLiteral("Não foi possível ler a página %1").arg(index + 1));
    Reader reader(*this, stored, bytes);
    while (!reader.atEnd())
        reader.item(page.items);
}

std::vector<DrawItem>& PageStore::pageTexts(int index)
{
    return pages_.at(size_t(index)).pageTexts;
}

qint64 PageStore::byteSize() const
{
    qint64 bytes = qint64(numbers_.size()) * qint64(sizeof(double) * 3);
    for (const Stored& page : pages_)
        bytes += page.packed.size() + qint64(sizeof(Stored))
            + qint64(page.pageTexts.size() * sizeof(DrawItem));
    return bytes;
}

} // namespace report
