#pragma once

#include <QString>
#include <QtGlobal>

struct sqlite3;

namespace erpdb {

// How a logged-in connection reads: the report reads every title of a
// database several times and sorts them all, so the files are mapped and the
// sorts stay in memory instead of spilling to temporary files.
struct ReadingSettings {
    // Page cache of each attached file, in KiB.
    qint64 cacheKiB = 0;
    // Bytes of each file SQLite may read through a read-only memory map
    // (SQLite still writes through the file, so durability is unchanged).
    qint64 mmapBytes = 0;

    // The settings for `dataBytes` of database files on a machine with
    // `physicalBytes` of memory (0 when unknown): a cache as large as the
    // data with room to spare, within a share of the memory, never under
    // what a small database had before.
    static ReadingSettings forData(qint64 dataBytes, qint64 physicalBytes);
};

// The bytes of the database files (and their logs) in `dir`.
qint64 databaseBytes(const QString& dir);
// The machine's physical memory, 0 when it cannot be told.
qint64 physicalMemoryBytes();

// Applies `settings` to every attached schema; temporary tables and sorts
// are kept in memory, where a sort never spills to a file. Throws db::Error.
void applyReadingSettings(sqlite3* db, const ReadingSettings& settings);

} // namespace erpdb
