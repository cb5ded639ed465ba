#pragma once

#include "../Driver.h"

#include <QHash>

#include <memory>

struct sqlite3;

namespace db::sqlite {

class Catalog;
struct Translation;

// A connection of the embedded driver: runs Oracle SQL on an SQLite
// connection through the translation, which it caches by statement text.
class SqliteConnection : public Connection {
public:
    // Borrows `db` (never closes it) unless `owns` is true.
    SqliteConnection(sqlite3* db, bool owns);
    ~SqliteConnection() override;

    std::unique_ptr<Cursor> execute(const QString& sql, const std::vector<BoundParam>& params) override;
    long long rowsAffected() const override { return rowsAffected_; }
    bool beginSnapshot() override;
    void endSnapshot() override;

    sqlite3* handle() const { return db_; }

private:
    const Translation& translation(const QString& sql);

    sqlite3* db_;
    bool owns_;
    std::unique_ptr<Catalog> catalog_;
    QHash<QString, std::shared_ptr<const Translation>> cache_;
    std::shared_ptr<const Translation> uncached_; // lives only while it runs
    long long rowsAffected_ = 0;
};

} // namespace db::sqlite
