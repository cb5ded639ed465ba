#include "TitleMemo.h"

namespace erpdb {

namespace {

// The schema of the titles, their payments and the index quotations.
constexpr const char* kSchema = "VELTA_FIN";

} // namespace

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
