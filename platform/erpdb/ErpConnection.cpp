#include "ErpDatabase.h"

#include "server/ServerSession.h"

#include "platform/db/postgres/PgConnection.h"
#include "platform/db/sqlite/SqliteConnection.h"

namespace erpdb {

namespace {

// The driver's connection over a handle of this database. The driver only
// borrows the handle: its own statements must be gone before erpdb::close
// finalizes the package routines' ones and closes the connection.
class ErpConnection : public db::Connection {
public:
    explicit ErpConnection(sqlite3* db)
        : handle_(db), driver_(std::make_unique<db::sqlite::SqliteConnection>(db, false))
    {
    }
    ~ErpConnection() override { driver_.reset(); }

    std::unique_ptr<db::Cursor> execute(const QString& sql, const std::vector<db::BoundParam>& params) override
    {
        return driver_->execute(sql, params);
    }
    long long rowsAffected() const override { return driver_->rowsAffected(); }
    bool beginSnapshot() override { return driver_->beginSnapshot(); }
    void endSnapshot() override { driver_->endSnapshot(); }

private:
    Handle handle_;  // declared first: closed last
    std::unique_ptr<db::sqlite::SqliteConnection> driver_;
};

} // namespace

std::unique_ptr<db::Connection> openConnection(const QString& dir, const QString& user, const QString& password)
{
    if (db::postgres::isServerAddress(dir))
        return server::openConnection(dir, user, password);
    return std::make_unique<ErpConnection>(open(dir, user, password));
}

} // namespace erpdb
