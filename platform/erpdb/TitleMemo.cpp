#include "TitleMemo.h"

namespace erpdb {

namespace {

// The schema of the titles, their payments and the index quotations.
constexpr const char* kSchema = "VELTA_FIN";

} // namespace

std::optional<TitleMemo::Stamp> TitleMemo::stampOf(sqlite3* db)
{
    if (sqlite3_txn_state(db, kSchema) != SQLITE_TXN_READ)
        return std::nullopt;
    unsigned version = 0;
    if (sqlite3_file_control(db, kSchema, SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    return Stamp{version, sqlite3_total_changes64(db)};
}

TitleAtDate& TitleMemo::entryFor(sqlite3* db, double key, double date)
{
    const std::optional<Stamp> now = stampOf(db);
    const bool unchanged = now && stamp_ && *now == *stamp_ && entry_.date == date;
    if (unchanged && entry_.key == key)
        return entry_;
    if (unchanged) {
        ++titlesInARow_;
    } else {
        titlesInARow_ = 1;
        titleCount_.reset();
        if (book_ && !(now && bookStamp_ && *now == *bookStamp_))
            book_.reset();   // the data it was read from has changed
    }
    entry_ = TitleAtDate{};
    entry_.key = key;
    entry_.date = date;
    stamp_ = now;
    return entry_;
}

const TitleBook* TitleMemo::book() const
{
    const bool valid = book_ && stamp_ && bookStamp_ && *stamp_ == *bookStamp_ && bookDate_ == entry_.date;
    return valid ? &*book_ : nullptr;
}

void TitleMemo::keepBook(TitleBook book)
{
    book_ = std::move(book);
    bookDate_ = entry_.date;
    bookStamp_ = stamp_;
}

} // namespace erpdb
