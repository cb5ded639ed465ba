#pragma once

// The two homes of the ERP's database that every database-side test runs
// on, the embedded files and a PostgreSQL server, and a database of a test's
// own on either of them. A value-parameterised suite instantiates itself over
// everyHome() and names its cases with HomeName, so that one suite covers
// both (`.../Embedded`, `.../Server`); each case makes the TestHome it needs.
//
// The server home is the throwaway cluster ctest starts for the tests
// registered with SERVER_HOME (scripts/pg-cluster.sh writes its server.env),
// or a server of the developer's own named by VELTA_TEST_SERVER and
// VELTA_TEST_SERVER_PASSWORD. A server-home test never passes by skipping:
// without a server it fails.

#include "ToolRun.h"

#include "platform/db/Driver.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/ErpDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace testsupport {

// ------------------------------------------------------------------ homes

enum class Home { Embedded, Server };

const char* homeName(Home home);
void PrintTo(Home home, std::ostream* os);
std::vector<Home> everyHome();

// Parameter names of a suite over Home alone, or over (Home, case) tuples
// whose case has a `name` (QString) member.
struct HomeName {
    std::string operator()(const ::testing::TestParamInfo<Home>& info) const { return homeName(info.param); }

    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Home, Case>>& info) const
    {
        return std::string(homeName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name.toStdString();
    }
};

// ------------------------------------------------------------ the cluster

struct ServerLogin {
    QString uri;        // a libpq connection URI of a superuser
    QString password;   // that superuser's password
};

// The server to test on; nullopt when none is configured.
std::optional<ServerLogin> serverHome();
// As serverHome(), but throws std::runtime_error when there is none.
ServerLogin requireServerHome();

// The address `uri` with its database name replaced by `dbname`.
QString withDatabase(const QString& uri, const QString& dbname);
// The address `uri` without its user: each login names its own.
QString withoutUser(const QString& uri);
// A fresh database name: lower-case letters and digits only, since it goes
// into DDL as an identifier, where no parameter can stand.
QString freshDatabaseName(const char* prefix);

// The password of one of the cluster's ERP logins ("admin", "role",
// "restricted"). Login roles belong to the cluster, not to a database, so
// every test database gives them the same passwords, derived from the
// cluster's own and never written in the code: tests running at once never
// change each other's logins.
QString clusterPassword(const ServerLogin& cluster, const char* purpose);

// A database of a test's own on the test server: made under a fresh name,
// from a template or empty, and dropped with whatever sessions are still on
// it when the object goes.
class ServerDatabase {
public:
    explicit ServerDatabase(const QString& templateName = {});
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const QString& name() const { return name_; }
    // The database's address for the ERP's logins.
    QString address() const { return withoutUser(withDatabase(login_.uri, name_)); }
    // The superuser's address of the database, and the login of the cluster.
    QString superuserUri() const { return withDatabase(login_.uri, name_); }
    const ServerLogin& cluster() const { return login_; }

    // The advisory lock (on the maintenance database) that copies and
    // template builds of every test process take in turn: the server
    // refuses to copy a template that another session is on.
    static constexpr int kCopyLock = 724101;

private:
    ServerLogin login_;
    QString name_;
};

// The data dictionary of the layer's embedded database (Dictionary.h): the
// key list and the package routines, named after the stand-ins TEST_... the
// database registers. SQLite text, for a connection with the schemas attached.
const char* embeddedLayerDictionary();

// --------------------------------------------------- a database of a test

class TestHome {
public:
    // What the database holds when the test gets it.
    enum class Holds {
        // The ERP's schemas, stand-ins of the package routines the layer's
        // tests call and the key list: the test makes its own tables
        // (runNative). The session is the database's owner.
        LayerTables,
        // The ERP's objects and accounts, no rows but schema.sql's own.
        ErpObjects,
        // The ERP's objects, accounts and the demo data of `titles` titles.
        DemoData,
    };
    struct Options {
        Holds holds = Holds::ErpObjects;
        int titles = 0;                       // DemoData
        QDate today = QDate::currentDate();   // DemoData: the day its dates spread around
        // Other sessions will open the database (openSession, address):
        // the embedded home then keeps it in files instead of memory.
        bool manySessions = false;
    };

    explicit TestHome(Home home) : TestHome(home, Options{}) {}
    TestHome(Home home, const Options& options);
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    Home home() const { return home_; }
    bool onServer() const { return home_ == Home::Server; }

    // The administrator's account of every ERP test database.
    static QString adminUser() { return QStringLiteral("VELTA"); }
    const erpdb::NewDatabase& accounts() const { return accounts_; }
    const QString& restrictedPassword() const { return restrictedPassword_; }

    // What programs name the database with: its folder or its server
    // address. Empty for an embedded database in memory.
    const QString& address() const { return address_; }

    // The administrator's session (the owner's, for LayerTables), through
    // the driver contract.
    db::Connection& connection() { return *session_; }
    // The same session as a host hands it to the library (ERP databases).
    const VeltaDbHandle& handle() const { return native_; }
    // Another session of the same login on the same database. Throws
    // std::runtime_error for an embedded database in memory.
    std::unique_ptr<db::Connection> openSession();

    // LayerTables: runs the test's own tables, rows and settings in the
    // home's own SQL, `embeddedSql` on the embedded home (SQLite with Oracle
    // type names, the schemas attached), `serverSql` on the server
    // (PostgreSQL, the schemas made). The embedded home's session is made
    // anew (its catalog read the tables before they existed): bind it again.
    void runNative(const char* embeddedSql, const char* serverSql);

    // The server database (server home only).
    const ServerDatabase* server() const { return server_.get(); }

private:
    class LayerStandIns;

    void makeEmbedded(const Options& options);
    void makeServer(const Options& options);

    Home home_;
    Holds holds_;
    QTemporaryDir tmp_;
    erpdb::NewDatabase accounts_;
    QString restrictedPassword_;
    QString address_;
    std::unique_ptr<ServerDatabase> server_;
    std::unique_ptr<LayerStandIns> layer_;         // LayerTables on the embedded home
    erpdb::Handle embedded_;                        // ERP databases on the embedded home
    std::unique_ptr<db::Connection> session_;       // goes before what it is on
    VeltaDbHandle native_{};
};

// -------------------------------------------- a database the tools made

// A demo database made by velta-db on one home, and how the tools reach it:
// a folder on the embedded home (its accounts in the settings velta-db
// writes); on the server home a database of its own on the test cluster,
// made with `velta-db create --server`, its accounts (the cluster's logins)
// in the environment.
class ToolHome {
public:
    // Makes the demo database of `titles` titles with the program
    // `veltaDb`; createRun() tells how it ended.
    ToolHome(Home home, int titles, const QString& veltaDb);

    Home home() const { return home_; }
    const ToolRun& createRun() const { return createRun_; }
    // What --db names.
    const QString& db() const { return db_; }
    // The environment the tools run with (the server's accounts).
    const QProcessEnvironment& env() const { return env_; }
    // The settings folder the tools run with (XDG_CONFIG_HOME).
    QString config() const { return tmp_.filePath(QStringLiteral("config")); }
    // A scratch folder of the test's own.
    QString path(const QString& name) const { return tmp_.filePath(name); }
    const ServerDatabase* server() const { return server_.get(); }

    ToolRun run(const QString& program, const QStringList& args, const QProcessEnvironment& more = {}) const;

private:
    Home home_;
    QTemporaryDir tmp_;
    std::unique_ptr<ServerDatabase> server_;
    QString db_;
    QProcessEnvironment env_;
    ToolRun createRun_;
};

} // namespace testsupport
