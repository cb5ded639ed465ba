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
    const bool reusable = now && stamp_ && *now == *stamp_ && entry_.key == key && entry_.date == date;
    if (!reusable) {
        entry_ = TitleAtDate{};
        entry_.key = key;
        entry_.date = date;
        stamp_ = now;
    }
    return entry_;
}

} // namespace erpdb
