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
const char* const kSchemas[] = {"VELTA", "VELTA_FIN", "VELTA_MAT", "VELTA_FIS"};

// Stand-ins of the package routines, the same on both homes:
// VALOR_ABERTO(title, date) is 70 for title 1, 50 for title 3, 0 otherwise;
// CONCATENA_OBSERVACAO gives no text; GET_EMPRESA and
// VISUALIZA_FORNECEDOR_FAVORECID give 1; the procedures do nothing.
void openValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const long long title = sqlite3_value_int64(argv[0]);
    sqlite3_result_int(ctx, title == 1 ? 70 : title == 3 ? 50 : 0);
}

void nothing(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_null(ctx);
}

void one(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, 1);
}

// Stand-in of the session user the embedded database side registers.
void sessionUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_text(ctx, "TESTE", -1, SQLITE_STATIC);
}

const char* const kEmbeddedDictionary = R"(
CREATE TEMP TABLE ORA_PRIVATE_TABLES (OWNER TEXT, TABLE_NAME TEXT, SQLITE_TABLE TEXT);
CREATE TEMP TABLE ORA_ROUTINES (OWNER TEXT, PACKAGE_NAME TEXT, ROUTINE_NAME TEXT, SQLITE_NAME TEXT,
  RETURN_KIND TEXT, MIN_ARGS INTEGER, MAX_ARGS INTEGER);
CREATE TEMP TABLE "VELTA$CLAUSULA_IN" (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100));
INSERT INTO ORA_PRIVATE_TABLES VALUES ('VELTA', 'CLAUSULA_IN', 'VELTA$CLAUSULA_IN');
INSERT INTO ORA_ROUTINES VALUES
  ('VELTA_FIN', 'PKG_TITULO_PAGAR', 'VALOR_ABERTO', 'TEST_VALOR_ABERTO', 'NUMBER', 2, 2),
  ('VELTA_FIN', 'PKG_CUSTO_TITULO_PAGAR', 'CONCATENA_OBSERVACAO', 'TEST_OBS', 'VARCHAR2', 2, 2),
  ('VELTA', 'PKG_VELTA', 'GET_EMPRESA', 'TEST_GET_EMPRESA', 'NUMBER', 0, 0),
  ('VELTA', 'PKG_VELTA', 'SET_EMPRESA', 'TEST_SET_EMPRESA', NULL, 1, 1),
  ('VELTA', NULL, 'SET_NLS_PARAMETERS', 'TEST_SET_NLS', NULL, 0, 0),
  ('VELTA', NULL, 'VISUALIZA_FORNECEDOR_FAVORECID', 'TEST_VISUALIZA', 'NUMBER', 0, 0);
)";

const char* const kServerRoutines = R"(
CREATE FUNCTION velta_fin.pkg_titulo_pagar__valor_aberto(numeric, timestamp) RETURNS numeric
  LANGUAGE sql STABLE AS 'SELECT CASE $1 WHEN 1 THEN 70 WHEN 3 THEN 50 ELSE 0 END::numeric';
CREATE FUNCTION velta_fin.pkg_custo_titulo_pagar__concatena_observacao(numeric, numeric) RETURNS varchar
  LANGUAGE sql STABLE AS 'SELECT NULL::varchar';
CREATE FUNCTION velta.pkg_velta__get_empresa() RETURNS numeric LANGUAGE sql STABLE AS 'SELECT 1::numeric';
CREATE FUNCTION velta.pkg_velta__set_empresa(numeric) RETURNS void LANGUAGE sql AS '';
CREATE FUNCTION velta.set_nls_parameters() RETURNS void LANGUAGE sql AS '';
CREATE FUNCTION velta.visualiza_fornecedor_favorecid() RETURNS numeric LANGUAGE sql STABLE AS 'SELECT 1::numeric';
CREATE SEQUENCE velta_fin.seq_titulo START 100;
CREATE TEMP TABLE clausula_in (chave numeric, numero numeric, data timestamp(0), caracter varchar(100));
)";

class EmbeddedHome : public DbHome {
public:
    EmbeddedHome()
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open failed");
        QString setup;
        for (const char* schema : kSchemas)
            setup += QStringLiteral("ATTACH ':memory:' AS %1;").arg(QLatin1String(schema));
        setup += QLatin1String(kEmbeddedDictionary);
        char* error = nullptr;
        if (sqlite3_exec(db, setup.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "?";
            sqlite3_free(error);
            sqlite3_close(db);
            throw std::runtime_error(message);
        }
        struct StandIn {
            const char* name;
            int argc;
            void (*body)(sqlite3_context*, int, sqlite3_value**);
        };
        for (const StandIn& f : {StandIn{"TEST_VALOR_ABERTO", 2, openValue}, StandIn{"TEST_OBS", 2, nothing},
                                 StandIn{"TEST_GET_EMPRESA", 0, one}, StandIn{"TEST_SET_EMPRESA", 1, nothing},
                                 StandIn{"TEST_SET_NLS", 0, nothing}, StandIn{"TEST_VISUALIZA", 0, one},
                                 StandIn{"ORA_USER", 0, sessionUser}})
            sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8, nullptr, f.body, nullptr, nullptr, nullptr);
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
        connection_ = std::make_unique<db::sqlite::SqliteConnection>(db_, false);
    }

    std::unique_ptr<db::Connection> openSession() override
    {
        throw std::runtime_error("the embedded home has a single session");
    }

    ~EmbeddedHome() override
    {
        connection_.reset();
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
        name_ = QStringLiteral("velta_t_%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        admin_ = db::postgres::connect(login_.uri, QString(), login_.password);
        db::postgres::executeNative(*admin_, QStringLiteral("CREATE DATABASE %1").arg(name_));
        connection_ = openSession();
        QString setup = db::postgres::runtimeSql();
        for (const char* schema : kSchemas)
            setup += QStringLiteral("CREATE SCHEMA %1;").arg(QString::fromLatin1(schema).toLower());
        setup += QLatin1String(kServerRoutines);
        db::postgres::executeNative(*connection_, setup);
    }

    ~ServerHome() override
    {
        connection_.reset();
        try {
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
