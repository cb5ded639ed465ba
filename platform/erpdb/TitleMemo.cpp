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

void TitleBook::add(double key, const TitleTerms& terms)
{
    addedKeys_.push_back(key);
    added_.push_back(TitleFigures{terms, 0, 0});
}

void TitleBook::seal()
{
    bool whole = true;
    double low = 0;
    double high = 0;
    for (size_t i = 0; i < addedKeys_.size(); ++i) {
        const double key = addedKeys_[i];
        // Whole numbers a table index can hold exactly; -0.0 counts as 0.
        whole = whole && std::isfinite(key) && key == std::trunc(key) && std::abs(key) < 0x1p52;
        if (!whole)
            break;
        low = i == 0 ? key : std::min(low, key);
        high = i == 0 ? key : std::max(high, key);
    }
    const double slotCount = addedKeys_.empty() ? 0 : high - low + 1;
    if (whole && slotCount <= double(addedKeys_.size()) * kSlotsPerTitleAtMost + kSpareSlots) {
        first_ = low;
        table_.resize(size_t(slotCount));
        present_.assign(size_t(slotCount), false);
        for (size_t i = 0; i < addedKeys_.size(); ++i) {
            const auto at = size_t(addedKeys_[i] - first_);
            count_ += present_[at] ? 0 : 1;
            present_[at] = true;
            table_[at] = added_[i];
        }
    } else {
        hashed_.reserve(addedKeys_.size());
        for (size_t i = 0; i < addedKeys_.size(); ++i)
            hashed_[addedKeys_[i]] = added_[i];
        count_ = hashed_.size();
    }
    addedKeys_ = {};
    added_ = {};
}

TitleFigures* TitleBook::find(double key)
{
    return const_cast<TitleFigures*>(std::as_const(*this).find(key));
}

const TitleFigures* TitleBook::find(double key) const
{
    if (!table_.empty()) {
        // A key between two whole numbers or outside the table is no title.
        const double at = key - first_;
        if (!(at >= 0 && at < double(table_.size())) || at != std::trunc(at))
            return nullptr;
        return present_[size_t(at)] ? &table_[size_t(at)] : nullptr;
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
