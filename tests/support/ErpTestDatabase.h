#pragma once

// An ERP database of a test's own on one home, with the ERP's objects and
// accounts but no demo data, and a session of its administrator on it: in
// memory on the embedded home, a fresh database of the test server on the
// server home (dropped at the end). The test fills it through the driver
// contract, so the same rows go into either home.

#include "Home.h"
#include "ServerDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"

#include <memory>
#include <stdexcept>

namespace testsupport {

class ErpTestDatabase {
public:
    // The administrator's account of every test database.
    static QString adminUser() { return QStringLiteral("VELTA"); }

    explicit ErpTestDatabase(Home home)
        : home_(home), accounts_{adminUser(), erpdb::randomPassword(16), erpdb::randomPassword(29)}
    {
        if (home == Home::Embedded) {
            embedded_.reset(erpdb::openInMemory(accounts_));
            native_ = {sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, embedded_.get()};
            session_ = db::adoptHandle(native_);
            return;
        }
        server_ = std::make_unique<ServerDatabase>();
        createServerObjects();
        session_ = erpdb::openConnection(server_->address(), accounts_.adminUser, accounts_.adminPassword);
        native_ = {sizeof(VeltaDbHandle), VELTA_DB_DRIVER_SERVER, db::postgres::nativeHandle(*session_)};
    }

    ErpTestDatabase(const ErpTestDatabase&) = delete;
    ErpTestDatabase& operator=(const ErpTestDatabase&) = delete;

    Home home() const { return home_; }
    const erpdb::NewDatabase& accounts() const { return accounts_; }
    // The administrator's session.
    db::Connection& connection() { return *session_; }
    // The same session as a host hands it to the library.
    const VeltaDbHandle& handle() const { return native_; }
    // The server database (server home only).
    const ServerDatabase* server() const { return server_.get(); }

private:
    // The ERP's schemas, tables, routines and accounts, without demo data.
    void createServerObjects();

    Home home_;
    erpdb::NewDatabase accounts_;
    erpdb::Handle embedded_;
    std::unique_ptr<ServerDatabase> server_;
    std::unique_ptr<db::Connection> session_;   // goes before the database it is on
    VeltaDbHandle native_{};
};

inline void ErpTestDatabase::createServerObjects()
{
    throw std::runtime_error("the ERP's objects cannot be made on the server yet");
}

} // namespace testsupport
