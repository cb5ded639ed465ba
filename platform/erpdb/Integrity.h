#pragma once

#include <QString>

struct sqlite3;

namespace erpdb {

// Damage found at logon, before any statement reads a damaged page: each
// schema file whose size, time of change or inode differs from what the last
// good check recorded (its write-ahead log included) is checked by SQLite
// (every page and record of its tables and indexes); an unchanged file is
// trusted. The record is a small file of the database folder, readable by
// its owner only; without it every file is checked. Damage throws
// db::Error::damaged naming the file.
class IntegrityCheck {
public:
    explicit IntegrityCheck(QString dir);

    // `db` has every schema of the folder attached.
    void run(sqlite3* db) const;
    // Records the files as good as they are now (after a database is made).
    // Best effort: a folder that cannot be written is checked every time.
    void recordGood() const;

private:
    QString recordFile() const;
    QString stateOf(const char* schema) const;
    void checkSchema(sqlite3* db, const char* schema) const;

    QString dir_;
};

} // namespace erpdb
