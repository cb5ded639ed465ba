#include "PageStore.h"

#include "Document.h"

#include "Error.h"

#include <QThread>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <zlib.h>

namespace report {
namespace {

// Distinct coordinates kept by reference at most; a page refers to others
// by value.
constexpr quint32 kNumbersAtMost = 1u << 20;

// Encoded pages waiting for the packer at most: a layout faster than the
// deflating waits for it rather than holding the pages twice.
constexpr size_t kPagesQueuedAtMost = 32;

// Deflates one page's encoding at the fastest level (pages shrink to about
// a third) with one zlib state for every page: setting a state up for each
// costs more than packing the page.
class PageDeflater {
public:
    PageDeflater() { ready_ = deflateInit(&stream_, 1) == Z_OK; }
    ~PageDeflater()
    {
        if (ready_)
            deflateEnd(&stream_);
    }
    PageDeflater(const PageDeflater&) = delete;
    PageDeflater& operator=(const PageDeflater&) = delete;

    // Deflates `plain` into `packed`, which keeps its room for the next
    // page; false when zlib refuses.
    bool deflate(const QByteArray& plain, QByteArray& packed)
    {
        if (!ready_ || deflateReset(&stream_) != Z_OK)
            return false;
        packed.resize(qsizetype(deflateBound(&stream_, uLong(plain.size()))));
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
        stream_.avail_in = uInt(plain.size());
        stream_.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream_.avail_out = uInt(packed.size());
        if (::deflate(&stream_, Z_FINISH) != Z_STREAM_END)
            return false;
        packed.resize(qsizetype(stream_.total_out));
        return true;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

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

// Deflates the added pages in their order, on a thread of its own when the
// machine has a second core, so that the layout goes on meanwhile.
//
// The packer deflates into buffers of its own that it reuses; each page's
// lasting copy is made by the thread that collects the finished pages (the
// one adding them, but for the last few). The pages then take the memory
// that thread's allocator already holds, such as what the statement freed,
// rather than growing another arena by the size of the whole report.
class PageStore::Packer {
public:
    Packer() : threaded_(QThread::idealThreadCount() > 1)
    {
        if (threaded_)
            thread_ = std::jthread([this] { run(); });
    }

    // Finishes the pages still waiting: they are read after this.
    ~Packer()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
        std::unique_lock lock(mutex_);
        collect(lock);
    }

    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    // Takes a page's encoding; its bytes and size are set on `page` once
    // deflated and collected.
    void add(Stored& page, QByteArray plain)
    {
        page.size = quint32(plain.size());
        Job job{&page, std::move(plain), {}, 0, false};
        if (!threaded_) {
            job.packed = std::move(unthreadedPacked_);
            if (!pack(job) || !keepCopy(job))
                throw Error(QStringLiteral("Não foi possível guardar a página"));
            unthreadedPacked_ = std::move(job.packed);
            return;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < kPagesQueuedAtMost; });
        job.index = added_++;
        job.packed = takeSpare(packedSpares_);
        queue_.push_back(std::move(job));
        changed_.notify_all();
        collect(lock);
    }

    // An emptied buffer, with room, for the next page's encoding.
    QByteArray spare()
    {
        const std::lock_guard lock(mutex_);
        return takeSpare(plainSpares_);
    }

    // Waits until the first `count` pages added are deflated and kept;
    // throws when one of them could not be.
    void waitFor(qsizetype count)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (collected_ >= std::min(count, added_))
                break;
            if (!collecting_ && !finished_.empty())
                collect(lock);
            else
                changed_.wait(lock);
        }
        if (failed_ >= 0 && failed_ < count)
            throw Error(QStringLiteral("Não foi possível guardar a página %1").arg(failed_ + 1));
    }

private:
    struct Job {
        Stored* page;
        QByteArray plain;
        QByteArray packed; // the packer's buffer, reused for later pages
        qsizetype index;
        bool ok;
    };

    static QByteArray takeSpare(std::vector<QByteArray>& spares)
    {
        if (spares.empty())
            return QByteArray();
        QByteArray buffer = std::move(spares.back());
        spares.pop_back();
        return buffer;
    }

    bool pack(Job& job)
    {
        try {
            return deflater_.deflate(job.plain, job.packed);
        } catch (...) { // out of memory: the page is reported as not kept when read
            return false;
        }
    }

    // The page's own bytes, exactly as long as they need, allocated by the
    // calling thread.
    static bool keepCopy(Job& job)
    {
        try {
            job.page->packed = QByteArray(job.packed.constData(), job.packed.size());
            return true;
        } catch (...) {
            return false;
        }
    }

    // Copies the deflated pages into their own bytes, outside the lock, one
    // collector at a time so that pages are counted in their order; their
    // buffers go back for reuse. `lock` holds the mutex on entry and return.
    void collect(std::unique_lock<std::mutex>& lock)
    {
        if (collecting_ || finished_.empty())
            return;
        collecting_ = true;
        std::deque<Job> jobs;
        jobs.swap(finished_);
        lock.unlock();
        for (Job& job : jobs)
            job.ok = job.ok && keepCopy(job);
        lock.lock();
        for (Job& job : jobs) {
            if (!job.ok && (failed_ < 0 || job.index < failed_))
                failed_ = job.index;
            job.plain.resize(0); // keeps its room
            plainSpares_.push_back(std::move(job.plain));
            packedSpares_.push_back(std::move(job.packed));
        }
        collected_ += qsizetype(jobs.size());
        collecting_ = false;
        changed_.notify_all();
    }

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            changed_.notify_all(); // room for a waiting page
            lock.unlock();
            job.ok = pack(job);
            lock.lock();
            finished_.push_back(std::move(job));
            changed_.notify_all();
        }
    }

    const bool threaded_;
    PageDeflater deflater_;
    QByteArray unthreadedPacked_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::deque<Job> finished_; // deflated, waiting for their copies
    std::vector<QByteArray> plainSpares_;
    std::vector<QByteArray> packedSpares_;
    qsizetype added_ = 0;
    qsizetype collected_ = 0;
    qsizetype failed_ = -1; // the first page that could not be kept
    bool collecting_ = false;
    bool stopping_ = false;
    std::jthread thread_; // joined in the destructor, before the pages are collected
};

PageStore::PageStore() = default;
PageStore::~PageStore() = default;
PageStore::PageStore(PageStore&&) noexcept = default;

PageStore& PageStore::operator=(PageStore&& other) noexcept
{
    // The packer finishes this store's pages before they go.
    packer_.reset();
    pages_ = std::move(other.pages_);
    numbers_ = std::move(other.numbers_);
    numberIndex_ = std::move(other.numberIndex_);
    colors_ = std::move(other.colors_);
    scratch_ = std::move(other.scratch_);
    packer_ = std::move(other.packer_);
    return *this;
}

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
    if (!packer_)
        packer_ = std::make_unique<Packer>(); // the thread starts with the first page
    Stored stored;
    scratch_ = packer_->spare();
    scratch_.resize(0);
    Writer writer(*this, scratch_);
    for (const DrawItem& item : page.items) {
        if (item.kind == DrawItem::Kind::PageText) {
            writer.placeholder(item);
            stored.pageTexts.push_back(item);
        } else {
            writer.item(item);
        }
    }
    pages_.push_back(std::move(stored));
    packer_->add(pages_.back(), std::move(scratch_));
}

void PageStore::read(int index, Page& page) const
{
    page.items.clear();
    const Stored& stored = pages_.at(size_t(index));
    packer_->waitFor(qsizetype(index) + 1); // a page held means a packer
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
    if (packer_)
        packer_->waitFor(qsizetype(pages_.size()));
    qint64 bytes = qint64(numbers_.size()) * qint64(sizeof(double) * 3);
    for (const Stored& page : pages_)
        bytes += page.packed.size() + qint64(sizeof(Stored))
            + qint64(page.pageTexts.size() * sizeof(DrawItem));
    return bytes;
}

} // namespace report
