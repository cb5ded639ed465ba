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
#include "platform/erpdb/server/PgLink.h"
#include "platform/erpdb/server/ServerDatabase.h"

#include <QCryptographicHash>

#include <memory>
#include <stdexcept>

namespace testsupport {

class ErpTestDatabase {
public:
    // The administrator's account of every test database.
    static QString adminUser() { return QStringLiteral("VELTA"); }

    explicit ErpTestDatabase(Home home) : home_(home)
    {
        if (home == Home::Embedded) {
            accounts_ = {adminUser(), erpdb::randomPassword(16), erpdb::randomPassword(29)};
            embedded_.reset(erpdb::openInMemory(accounts_));
            native_ = {sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, embedded_.get()};
            session_ = db::adoptHandle(native_);
            return;
        }
        const ServerLogin cluster = requireServerHome();
        accounts_ = serverAccounts(cluster);
        server_ = std::make_unique<ServerDatabase>(erpTemplate(cluster, accounts_));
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

    // The accounts of the test databases of a cluster. Login roles belong to
    // the cluster, not to a database, so every test database gives the
    // admin the same password; it follows from the cluster's own, exactly as
    // the package routines' tests derive it (tests/platform/erpdb/Homes.h):
    // tests of both running at once must not change each other's logins.
    static QString clusterPassword(const ServerLogin& cluster, const char* purpose)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash((cluster.password + QLatin1Char('/') + QLatin1String(purpose)).toUtf8(),
                                     QCryptographicHash::Sha256)
                .toHex()
                .left(24));
    }
    static erpdb::NewDatabase serverAccounts(const ServerLogin& cluster)
    {
        return {adminUser(), clusterPassword(cluster, "admin"), clusterPassword(cluster, "role")};
    }

    // The ERP's objects and accounts without demo data, made once per
    // cluster (under the copy lock, so that test processes never make it
    // twice) and copied for every test database.
    static QString erpTemplate(const ServerLogin& cluster, const erpdb::NewDatabase& accounts)
    {
        const QString name = QStringLiteral("velta_erp_template");
        erpdb::server::PgLink admin(cluster.uri, cluster.password);
        admin.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(ServerDatabase::kCopyLock));
        if (admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {name}))
            return name;
        const QString building = freshDatabaseName("velta_building");
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(building));
        try {
            erpdb::server::NewServerDatabase target;
            target.address = withDatabase(cluster.uri, building);
            target.password = cluster.password;
            target.accounts = accounts;
            target.withDemoData = false;
            target.demo.adminUser = accounts.adminUser;
            erpdb::server::create(target, erpdb::server::dialectRuntimeSql());
            admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
        } catch (...) {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
            throw;
        }
        return name;
    }

private:

    Home home_;
    erpdb::NewDatabase accounts_;
    erpdb::Handle embedded_;
    std::unique_ptr<ServerDatabase> server_;
    std::unique_ptr<db::Connection> session_;   // goes before the database it is on
    VeltaDbHandle native_{};
};

} // namespace testsupport
