#include "DbHome.h"

#include "platform/db/Error.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "tests/support/ServerHome.h"

#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

#include <stdexcept>

namespace testsupport {

namespace {

// The schemas of the ERP that the tests use.
const char* const kSchemas[] = {"VELTA", "VELTA_FIN", "VELTA_MAT"};

// Stand-in of a package routine: the open value of a title.
void openValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Ten times the argument, so 100 gives 1000; the SQL function made on the server uses the same
    // factor, which lets one expected value serve both homes.
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) * 10);
}

// Stand-in of the session user the embedded database side registers.
void sessionUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The literal lives as long as the program, so SQLITE_STATIC spares SQLite a copy.
    sqlite3_result_text(ctx, "TESTE", -1, SQLITE_STATIC);
}

class EmbeddedHome : public DbHome {
public:
    EmbeddedHome()
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open failed");
        QString setup;
        // Every ATTACH of ':memory:' makes a separate empty database, and its alias lets
        // schema-qualified names resolve.
        for (const char* schema : kSchemas)
            setup += QStringLiteral("ATTACH ':memory:' AS %1;").arg(QLatin1String(schema));
        // These rows map Oracle names to SQLite ones. The routine's last text name must match the
        // function registered below, and 1, 1 are its least and greatest argument counts.
        setup += QStringLiteral(
            "CREATE TEMP TABLE ORA_PRIVATE_TABLES (OWNER TEXT, TABLE_NAME TEXT, SQLITE_TABLE TEXT);"
            "CREATE TEMP TABLE ORA_ROUTINES (OWNER TEXT, PACKAGE_NAME TEXT, ROUTINE_NAME TEXT, SQLITE_NAME TEXT,"
            " RETURN_KIND TEXT, MIN_ARGS INTEGER, MAX_ARGS INTEGER);"
            "CREATE TEMP TABLE \"VELTA$CLAUSULA_IN\" (CHAVE NUMBER, NUMERO NUMBER);"
            "INSERT INTO ORA_PRIVATE_TABLES VALUES ('VELTA', 'CLAUSULA_IN', 'VELTA$CLAUSULA_IN');"
            "INSERT INTO ORA_ROUTINES VALUES ('VELTA_FIN', 'PKG_TITULO_PAGAR', 'VALOR_ABERTO', 'TEST_VALOR_ABERTO',"
            " 'NUMBER', 1, 1);");
        char* error = nullptr;
        if (sqlite3_exec(db, setup.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // Copied first, because the text belongs to SQLite and is freed next. The handle is
            // closed here too, as a throwing constructor never reaches the destructor.
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            sqlite3_close(db);
            throw std::runtime_error(message);
        }
        sqlite3_create_function_v2(db, "TEST_VALOR_ABERTO", 1, SQLITE_UTF8, nullptr, openValue, nullptr, nullptr,
                                   nullptr);
        sqlite3_create_function_v2(db, "ORA_USER", 0, SQLITE_UTF8, nullptr, sessionUser, nullptr, nullptr, nullptr);
        db_ = db;
        connection_ = std::make_unique<db::sqlite::SqliteConnection>(db, false);
    }

    HomeKind kind() const override { return HomeKind::Embedded; }
    db::Connection& connection() override { return *connection_; }

    void createTables(const char* embeddedDdl, const char*) override
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, embeddedDdl, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
        // The connection's catalog read the tables before they existed.
        connection_.reset();
        // Temporary tables, attached schemas and registered functions belong to the handle, so
        // they outlast this exchange. A reference taken from connection() before this call does
        // not.
        connection_ = std::make_unique<db::sqlite::SqliteConnection>(db_, false);
    }

    std::unique_ptr<db::Connection> openSession() override
    {
        // Opening ':memory:' again would give another, empty database.
        throw std::runtime_error("the embedded home has a single session");
    }

    ~EmbeddedHome() override
    {
        connection_.reset();
        // sqlite3_close refuses while a statement is unfinalized. Asking for the first one each
        // time ends the loop once none is left.
        while (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr))
            sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<db::Connection> connection_;
};

// The address of database `name` on the test server.
QString addressOf(const QString& uri, const QString& name)
{
    // Only the path changes; host, port and options stay as the login gave them.
    QUrl url(uri);
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

class ServerHome : public DbHome {
public:
    ServerHome()
    {
        const auto login = serverHome();
        if (!login)
            throw std::runtime_error("no test server: run through ctest (SERVER_HOME) or set VELTA_TEST_SERVER");
        login_ = *login;
        // Base 36 yields digits and lowercase letters, at most 13 for 64 bits, so the name needs
        // no quoting in SQL.
        name_ = QStringLiteral("velta_t_%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        // This session stays outside the new database, since PostgreSQL cannot drop the one a
        // session is connected to.
        admin_ = db::postgres::connect(login_.uri, QString(), login_.password);
        db::postgres::executeNative(*admin_, QStringLiteral("CREATE DATABASE %1").arg(name_));
        connection_ = openSession();
        QString setup = db::postgres::runtimeSql();
        for (const char* schema : kSchemas)
            setup += QStringLiteral("CREATE SCHEMA %1;").arg(QString::fromLatin1(schema).toLower());
        // The temporary table exists in this session alone; one from openSession does not see it.
        setup += QStringLiteral(
            "CREATE FUNCTION velta_fin.pkg_titulo_pagar__valor_aberto(numeric) RETURNS numeric"
            " LANGUAGE sql STABLE AS 'SELECT $1 * 10';"
            "CREATE SEQUENCE velta_fin.seq_titulo START 100;"
            "CREATE TEMP TABLE clausula_in (chave numeric, numero numeric);");
        db::postgres::executeNative(*connection_, setup);
    }

    ~ServerHome() override
    {
        connection_.reset();
        try {
            // FORCE ends sessions a test still holds, which would otherwise block the drop. An
            // error must not leave a destructor, as that would terminate the test program.
            db::postgres::executeNative(*admin_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        } catch (const db::Error&) {
            // the cluster is thrown away after the tests anyway
        }
    }

    HomeKind kind() const override { return HomeKind::Server; }
    db::Connection& connection() override { return *connection_; }

    void createTables(const char*, const char* serverDdl) override
    {
        db::postgres::executeNative(*connection_, QString::fromUtf8(serverDdl));
    }

    std::unique_ptr<db::Connection> openSession() override
    {
        return db::postgres::connect(addressOf(login_.uri, name_), QString(), login_.password);
    }

private:
    ServerLogin login_;
    QString name_;
    std::unique_ptr<db::Connection> admin_;
    std::unique_ptr<db::Connection> connection_;
};

} // namespace

std::unique_ptr<DbHome> makeHome(HomeKind kind)
{
    if (kind == HomeKind::Embedded)
        return std::make_unique<EmbeddedHome>();
    return std::make_unique<ServerHome>();
}

const char* homeName(HomeKind kind)
{
    return kind == HomeKind::Embedded ? "Embedded" : "Server";
}

} // namespace testsupport
