#include "TitleMemo.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace erpdb {

namespace {

// The schema of the titles, their payments and the index quotations.
constexpr const char* kSchema = "VELTA_FIN";

// A table indexed by key is used while it has at most this many slots per
// title (and a few to spare for a small book).
constexpr double kSlotsPerTitleAtMost = 2;
constexpr double kSpareSlots = 1024;

} // namespace

TitleBook::TitleBook(double low, double high, double count)
{
    const auto whole = [](double key) { return std::isfinite(key) && key == std::trunc(key) && std::abs(key) < 0x1p52; };
    if (!(count >= 1 && whole(low) && whole(high) && low <= high))
        return;
    const double slotCount = high - low + 1;
    if (slotCount > count * kSlotsPerTitleAtMost + kSpareSlots)
        return;
    first_ = low;
    table_.resize(size_t(slotCount));
    present_.assign(size_t(slotCount), false);
}

qint64 TitleBook::slotOf(double key) const
{
    // A key between two whole numbers or outside the table has no slot.
    const double at = key - first_;
    if (!(at >= 0 && at < double(table_.size())) || at != std::trunc(at))
        return -1;
    return qint64(at);
}

void TitleBook::add(double key, const TitleTerms& terms)
{
    if (!table_.empty()) {
        if (const qint64 at = slotOf(key); at >= 0) {
            count_ += present_[size_t(at)] ? 0 : 1;
            present_[size_t(at)] = true;
            table_[size_t(at)] = TitleFigures{terms, 0, 0};
            return;
        }
        moveToHash();
    }
    const auto [title, added] = hashed_.insert_or_assign(key, TitleFigures{terms, 0, 0});
    Q_UNUSED(title);
    count_ += added ? 1 : 0;
}

void TitleBook::moveToHash()
{
    hashed_.reserve(count_);
    for (size_t at = 0; at < table_.size(); ++at)
        if (present_[at])
            hashed_.emplace(first_ + double(at), table_[at]);
    table_ = {};
    present_ = {};
}

TitleFigures* TitleBook::find(double key)
{
    return const_cast<TitleFigures*>(std::as_const(*this).find(key));
}

const TitleFigures* TitleBook::find(double key) const
{
    if (!table_.empty()) {
        const qint64 at = slotOf(key);
        return at >= 0 && present_[size_t(at)] ? &table_[size_t(at)] : nullptr;
    }
    const auto found = hashed_.find(key);
    return found == hashed_.end() ? nullptr : &found->second;
}

std::optional<TitleRun::Stamp> TitleRun::stampOf(sqlite3* db)
{
    if (sqlite3_txn_state(db, kSchema) != SQLITE_TXN_READ)
        return std::nullopt;
    unsigned version = 0;
    if (sqlite3_file_control(db, kSchema, SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    return Stamp{version, sqlite3_total_changes64(db)};
}

bool TitleRun::note(sqlite3* db, double key, double date)
{
    const std::optional<Stamp> now = stampOf(db);
    const bool unchanged = now && stamp_ && *now == *stamp_ && date_ == date;
    if (unchanged && key_ == key && titlesInARow_ > 0)
        return true;
    if (unchanged) {
        ++titlesInARow_;
    } else {
        titlesInARow_ = 1;
        titleCount_.reset();
    }
    stamp_ = now;
    key_ = key;
    date_ = date;
    return false;
}

void TitleRun::bookRead()
{
    bookStamp_ = stamp_;
    bookDate_ = date_;
}

bool TitleRun::bookHolds() const
{
    return stamp_ && bookStamp_ && *stamp_ == *bookStamp_ && bookDate_ == date_;
}

TitleAtDate& TitleMemo::entryFor(sqlite3* db, double key, double date)
{
    if (run_.note(db, key, date))
        return entry_;
    if (book_ && !run_.bookHolds())
        book_.reset();   // the data it was read from or its date has changed
    entry_ = TitleAtDate{};
    entry_.key = key;
    entry_.date = date;
    return entry_;
}

void TitleMemo::keepBook(TitleBook book)
{
    book_ = std::move(book);
    run_.bookRead();
}

void TitleTexts::note(sqlite3* db, double key)
{
    run_.note(db, key);
    if (book_ && !run_.bookHolds())
        book_.reset();
}

void TitleTexts::keepBook(Book book)
{
    book_ = std::move(book);
    run_.bookRead();
}

} // namespace erpdb
