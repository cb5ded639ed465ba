/*
 * Gives database tests a ready database on either of two homes, SQLite in the test process or a
 * PostgreSQL server, behind one kind of session. The server side first finds a superuser login,
 * then makes a freshly named database through it, empty or copied from a template, and drops it
 * when its object goes. The embedded side works in memory where one session is enough and in a
 * temporary folder otherwise. Sessions are borrowed views of what lies below them, so the order of
 * creation and teardown matters throughout. Processes that copy or build the template meet on one
 * advisory lock, and the ERP passwords are derived from the cluster's, so that they agree without
 * talking to each other.
 */
#include "TestHome.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/DemoData.h"
#include "platform/erpdb/server/PgLink.h"
#include "platform/erpdb/server/ServerDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

#include <stdexcept>

namespace testsupport {

// ------------------------------------------------------------------ homes

const char* homeName(Home home)
{
    return home == Home::Embedded ? "Embedded" : "Server";
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Home;
// failure messages then show the home's name instead of a raw value.
void PrintTo(Home home, std::ostream* os)
{
    *os << homeName(home);
}

std::vector<Home> everyHome()
{
    return {Home::Embedded, Home::Server};
}

// ------------------------------------------------------------ the cluster

namespace {

// Reads KEY='value' lines as the cluster script writes them.
std::optional<QString> serverEnvValue(const QString& file, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&f);
    // The '=' belongs to the prefix: without it a search for VELTA_TEST_SERVER would also match
    // the line of VELTA_TEST_SERVER_PASSWORD.
    const QString prefix = key + QLatin1Char('=');
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size());
        // The length check keeps a value that is a single quote from counting as both the opening
        // and the closing one. Just the outer pair goes; quotes inside the value are left as they
        // are.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        // The first line with the key decides; later ones are not read.
        return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<ServerLogin> serverHome()
{
    // The environment goes before the cluster's file, and an empty variable counts as unset. The
    // password may be empty here, whereas the file must hold both keys to be used.
    const QString uri = qEnvironmentVariable("VELTA_TEST_SERVER");
    if (!uri.isEmpty())
        return ServerLogin{uri, qEnvironmentVariable("VELTA_TEST_SERVER_PASSWORD")};
    const QString file = QStringLiteral(VELTA_SERVER_HOME_DIR "/server.env");
    const auto fileUri = serverEnvValue(file, QStringLiteral("VELTA_TEST_SERVER"));
    const auto password = serverEnvValue(file, QStringLiteral("VELTA_TEST_SERVER_PASSWORD"));
    if (fileUri && password)
        return ServerLogin{*fileUri, *password};
    return std::nullopt;
}

ServerLogin requireServerHome()
{
    const auto home = serverHome();
    if (!home)
        throw std::runtime_error("no test server: run through ctest (SERVER_HOME), or set VELTA_TEST_SERVER");
    return *home;
}

QString withDatabase(const QString& uri, const QString& dbname)
{
    QUrl url(uri);
    // Only the path changes, so the URI's query parameters are kept: `/postgres?user=x` becomes
    // `/velta_t_...?user=x`.
    url.setPath(QLatin1Char('/') + dbname);
    return url.toString();
}

QString withoutUser(const QString& uri)
{
    QUrl url(uri);
    QUrlQuery query(url);
    // This takes out the user given as a query parameter; the other parameters stay, since the
    // server is still reached through them.
    query.removeAllQueryItems(QStringLiteral("user"));
    url.setQuery(query);
    return url.toString();
}

QString freshDatabaseName(const char* prefix)
{
    // The random 64 bits are written in base 16, padded with zeros to 16 digits: 255 gives
    // 00000000000000ff. With "velta_t" the name has 7 + 1 + 16 = 24 characters, well under
    // PostgreSQL's limit of 63 bytes, beyond which names are cut.
    return QStringLiteral("%1_%2")
        .arg(QLatin1String(prefix))
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

QString clusterPassword(const ServerLogin& cluster, const char* purpose)
{
    // Hashes "password/purpose" and keeps 24 hex digits, 96 bits of the digest. The same cluster
    // password and purpose give the same result in any process, which is what lets one test log on
    // to a template that another one built.
    return QString::fromLatin1(
        QCryptographicHash::hash((cluster.password + QLatin1Char('/') + QLatin1String(purpose)).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(24));
}

ServerDatabase::ServerDatabase(const QString& templateName)
    : login_(requireServerHome()), name_(freshDatabaseName("velta_t"))
{
    // The link goes to the database the login's URI names, not to the new one. Advisory locks
    // count per database, so processes exclude each other only if they all connect to that same
    // one.
    erpdb::server::PgLink admin(login_.uri, login_.password);
    if (templateName.isEmpty()) {
        // No lock here: nobody builds or copies the ERP template on this path.
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name_));
        return;
    }
    // A session-level lock: PostgreSQL frees it when this session ends, so there is no unlock, and
    // a failing copy cannot leave it held.
    admin.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kCopyLock));
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name_, templateName));
}

ServerDatabase::~ServerDatabase()
{
    // Destructors are noexcept by default: an exception leaving this one would end the whole test
    // process.
    try {
        // A session cannot drop the database it is on, hence a new link to the login's own
        // database. FORCE ends the sessions still open on the dropped one.
        erpdb::server::PgLink admin(login_.uri, login_.password);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (const std::exception&) {
        // the cluster goes at the end of the run anyway
    }
}

// ------------------------------------------------- the layer's stand-ins

namespace {

// The schemas of the ERP that the layer's tests use.
const char* const kLayerSchemas[] = {"VELTA", "VELTA_FIN", "VELTA_MAT", "VELTA_FIS"};

// Stand-ins of the package routines, the same on both homes:
// VALOR_ABERTO(title, date) is 70 for title 1, 50 for title 3, 0 otherwise;
// CONCATENA_OBSERVACAO gives no text; GET_EMPRESA and
// VISUALIZA_FORNECEDOR_FAVORECID give 1; the procedures do nothing.
void openValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The date is ignored. A NULL title reads as 0 and so gives 0.
    const long long title = sqlite3_value_int64(argv[0]);
    sqlite3_result_int(ctx, title == 1 ? 70 : title == 3 ? 50 : 0);
}

// Serves the procedures and also CONCATENA_OBSERVACAO, whose missing text is a NULL.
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
    // SQLITE_STATIC tells SQLite not to copy the text, which holds because a literal lives as long
    // as the program; -1 makes it read up to the terminating zero.
    sqlite3_result_text(ctx, "TESTE", -1, SQLITE_STATIC);
}

// Maps owner, package and routine to the SQLite function that answers for it. A name in
// SQLITE_NAME must be registered in LayerStandIns with an argument count the row allows. The
// package is NULL for routines outside one, and the return kind is NULL for procedures. The tables
// are TEMP, so they are seen only on the connection that made them.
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

// Packages become part of the function's name, as in pkg_velta__get_empresa. The schemas must
// exist before this runs, and the values have to stay in step with openValue, nothing and one, or
// a suite would see different results on the two homes.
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
)";

// The key list of the layer's sessions on the server, made at each logon.
const char* const kServerSessionTables =
    "CREATE TEMP TABLE clausula_in (chave numeric, numero numeric, data timestamp(0), caracter varchar(100));";

void execOrThrow(sqlite3* db, const char* sql)
{
    // SQLite allocates the message, so it is copied before being freed and before the throw.
    // Statements ahead of the failing one keep their effect unless the SQL opened a transaction.
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// The ERP template of the cluster: its objects and accounts without demo
// data, made once per cluster (under the copy lock, so that test processes
// never make it twice) and copied for every test database.
QString erpTemplate(const ServerLogin& cluster)
{
    const QString name = QStringLiteral("velta_erp_template");
    erpdb::server::PgLink admin(cluster.uri, cluster.password);
    // Held until this function returns and its link closes, so the look below and the build form
    // one step. A second process waits here and then finds the template made.
    admin.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(ServerDatabase::kCopyLock));
    // The name alone decides, not the contents: on a server that outlives the run, changed ERP
    // objects show up only once the old template is dropped.
    if (admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {name}))
        return name;
    // Built under a throwaway name and renamed last, so a database called velta_erp_template is a
    // finished one even if a process dies halfway.
    const QString building = freshDatabaseName("velta_building");
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(building));
    try {
        erpdb::server::NewServerDatabase target;
        target.address = withDatabase(cluster.uri, building);
        target.password = cluster.password;
        // The same derived passwords that makeServer() uses to log on to the copies; the two must
        // change together.
        target.accounts = {TestHome::adminUser(), clusterPassword(cluster, "admin"), clusterPassword(cluster, "role")};
        target.restrictedPassword = clusterPassword(cluster, "restricted");
        target.withDemoData = false;
        target.demo.adminUser = TestHome::adminUser();
        target.demo.restrictedPassword = target.restrictedPassword;
        erpdb::server::create(target, erpdb::server::dialectRuntimeSql());
        // PostgreSQL refuses to rename a database that has sessions on it, so this works only
        // after the creation has left it.
        admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    } catch (...) {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
        throw;
    }
    return name;
}

} // namespace

const char* embeddedLayerDictionary()
{
    return kEmbeddedDictionary;
}

// The layer's database on the embedded home: the schemas attached in memory
// and the stand-ins registered on one raw connection.
class TestHome::LayerStandIns {
public:
    LayerStandIns()
    {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open failed");
        QString setup;
        // Each ATTACH of ':memory:' opens a separate empty database, so the schemas are namespaces
        // of their own, as on the server.
        for (const char* schema : kLayerSchemas)
            setup += QStringLiteral("ATTACH ':memory:' AS %1;").arg(QLatin1String(schema));
        setup += QLatin1String(kEmbeddedDictionary);
        execOrThrow(db_, setup.toUtf8().constData());
        struct StandIn {
            const char* name;
            int argc;
            void (*body)(sqlite3_context*, int, sqlite3_value**);
        };
        // Functions belong to the connection they are registered on, and the number is the exact
        // argument count: a call with another count does not find them.
        for (const StandIn& f : {StandIn{"TEST_VALOR_ABERTO", 2, openValue}, StandIn{"TEST_OBS", 2, nothing},
                                 StandIn{"TEST_GET_EMPRESA", 0, one}, StandIn{"TEST_SET_EMPRESA", 1, nothing},
                                 StandIn{"TEST_SET_NLS", 0, nothing}, StandIn{"TEST_VISUALIZA", 0, one},
                                 StandIn{"ORA_USER", 0, sessionUser}})
            sqlite3_create_function_v2(db_, f.name, f.argc, SQLITE_UTF8, nullptr, f.body, nullptr, nullptr, nullptr);
    }
    ~LayerStandIns()
    {
        // sqlite3_close refuses a connection that still has prepared statements. Asking for the
        // first one each time works because the one before has just been finalized.
        while (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr))
            sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    LayerStandIns(const LayerStandIns&) = delete;
    LayerStandIns& operator=(const LayerStandIns&) = delete;

    // Lent, not given: the destructor closes it, so sessions made on it must go first.
    sqlite3* db() const { return db_; }

private:
    // Closing this connection also discards the in-memory databases, so it lives as long as the
    // test's tables should.
    sqlite3* db_ = nullptr;
};

// --------------------------------------------------- a database of a test

TestHome::TestHome(Home home, const Options& options) : home_(home), holds_(options.holds)
{
    // If making the database throws, ~TestHome() does not run, and the members go in reverse order
    // of declaration. That order also takes the session before what it is on, so it must be kept
    // in the class.
    if (home == Home::Embedded)
        makeEmbedded(options);
    else
        makeServer(options);
}

TestHome::~TestHome()
{
    // The session goes first because it uses the handle or raw connection below it. The server
    // database is dropped after this body, as a member, when no session of this object is left on
    // it.
    session_.reset();
    embedded_.reset();
    layer_.reset();
}

void TestHome::makeEmbedded(const Options& options)
{
    if (holds_ == Holds::LayerTables) {
        if (options.manySessions)
            throw std::runtime_error("the layer's embedded database is in memory: one session only");
        layer_ = std::make_unique<LayerStandIns>();
        session_ = std::make_unique<db::sqlite::SqliteConnection>(layer_->db(), false);
        return;
    }
    // The cheapest hashes: tests log on to their databases by the hundred.
    accounts_ = {adminUser(), erpdb::randomPassword(16), erpdb::randomPassword(29)};
    accounts_.hashCost = erpdb::HashCost::Demo;
    restrictedPassword_ = erpdb::randomPassword(16);
    // In memory address_ stays empty, which is how openSession() knows to refuse. Demo data goes
    // to files even when a single session is asked for.
    if (holds_ == Holds::ErpObjects && !options.manySessions) {
        embedded_.reset(erpdb::openInMemory(accounts_));
    } else {
        address_ = tmp_.filePath(QStringLiteral("db"));
        erpdb::DemoOptions demo;
        demo.titles = options.titles;
        demo.today = options.today;
        demo.adminUser = adminUser();
        demo.restrictedPassword = restrictedPassword_;
        // The lambda holds `demo` by reference, so it is meant to run within this call.
        if (holds_ == Holds::DemoData)
            erpdb::create(address_, accounts_, [&](sqlite3* db) { erpdb::generateDemoData(db, demo); });
        else
            erpdb::create(address_, accounts_);
        embedded_.reset(erpdb::open(address_, accounts_.adminUser, accounts_.adminPassword));
    }
    // The handle only points at what embedded_ owns, and the session is made on that handle, so
    // embedded_ must outlive both.
    native_ = {sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, embedded_.get()};
    session_ = db::adoptHandle(native_);
}

void TestHome::makeServer(const Options& options)
{
    const ServerLogin cluster = requireServerHome();
    if (holds_ == Holds::LayerTables) {
        server_ = std::make_unique<ServerDatabase>();
        // openSession() needs server_ and gives this session its own key list, a temporary table
        // that does not depend on the schemas made next.
        session_ = openSession();
        QString setup = db::postgres::runtimeSql();
        // Runs after the dialect's runtime and before the routines, which are created inside these
        // schemas.
        for (const char* schema : kLayerSchemas)
            setup += QStringLiteral("CREATE SCHEMA %1;").arg(QString::fromLatin1(schema).toLower());
        setup += QLatin1String(kServerRoutines);
        db::postgres::executeNative(*session_, setup);
        return;
    }
    accounts_ = {adminUser(), clusterPassword(cluster, "admin"), clusterPassword(cluster, "role")};
    restrictedPassword_ = clusterPassword(cluster, "restricted");
    if (holds_ == Holds::ErpObjects) {
        // erpTemplate() has returned, and its link is gone, before the constructor asks for the
        // same lock from another session; holding it across the copy would make the process wait
        // for itself.
        server_ = std::make_unique<ServerDatabase>(erpTemplate(cluster));
    } else {
        server_ = std::make_unique<ServerDatabase>();
        // Built directly instead of copied, since the number of titles and the day differ from
        // test to test. The creation runs as the superuser; the accounts are what later sessions
        // log on with.
        erpdb::server::NewServerDatabase target;
        target.address = server_->superuserUri();
        target.password = cluster.password;
        target.accounts = accounts_;
        target.restrictedPassword = restrictedPassword_;
        target.withDemoData = true;
        target.demo.titles = options.titles;
        target.demo.today = options.today;
        target.demo.adminUser = adminUser();
        target.demo.restrictedPassword = restrictedPassword_;
        erpdb::server::create(target, erpdb::server::dialectRuntimeSql());
    }
    // Has to be set before openSession(), which throws on an empty address.
    address_ = server_->address();
    session_ = openSession();
    native_ = {sizeof(VeltaDbHandle), VELTA_DB_DRIVER_SERVER, db::postgres::nativeHandle(*session_)};
}

std::unique_ptr<db::Connection> TestHome::openSession()
{
    // Without a server database the layer's tables live on the one raw connection, and another
    // connection would see an empty database.
    if (holds_ == Holds::LayerTables) {
        if (!server_)
            throw std::runtime_error("the layer's embedded database is in memory: one session only");
        // No user is passed: the superuser's URI already names the login.
        auto session = db::postgres::connect(server_->superuserUri(), QString(), server_->cluster().password);
        // Temporary tables belong to one session, so each new session needs its own clausula_in.
        db::postgres::executeNative(*session, QString::fromLatin1(kServerSessionTables));
        return session;
    }
    if (address_.isEmpty())
        throw std::runtime_error("the embedded database is in memory: ask for manySessions");
    return erpdb::openConnection(address_, accounts_.adminUser, accounts_.adminPassword);
}

void TestHome::runNative(const char* embeddedSql, const char* serverSql)
{
    if (holds_ != Holds::LayerTables)
        throw std::runtime_error("only the layer's database takes the test's own tables");
    if (server_) {
        db::postgres::executeNative(*session_, QString::fromUtf8(serverSql));
        return;
    }
    // If the SQL fails, this throws and the old session stays in place.
    execOrThrow(layer_->db(), embeddedSql);
    // The connection's catalog read the tables before they existed.
    session_.reset();
    // The tables survive the change of session because layer_ still holds the raw connection. A
    // reference taken from connection() earlier no longer points to a live object.
    session_ = std::make_unique<db::sqlite::SqliteConnection>(layer_->db(), false);
}

// -------------------------------------------- a database the tools made

ToolHome::ToolHome(Home home, int titles, const QString& veltaDb) : home_(home)
{
    const QString titleCount = QString::number(titles);
    if (home == Home::Embedded) {
        db_ = tmp_.filePath(QStringLiteral("db"));
        // A failed creation does not throw here: the test has to look at createRun() before
        // relying on the database.
        createRun_ = runTool(veltaDb, {QStringLiteral("create"), QStringLiteral("--titles"), titleCount, db_}, config());
        return;
    }
    server_ = std::make_unique<ServerDatabase>();
    // Login roles are the cluster's: the same accounts as every other test
    // database, never passwords of velta-db's choosing.
    const ServerLogin& cluster = server_->cluster();
    env_.insert(QStringLiteral("VELTA_USER"), TestHome::adminUser());
    env_.insert(QStringLiteral("VELTA_PASSWORD"), clusterPassword(cluster, "admin"));
    env_.insert(QStringLiteral("VELTA_ROLE_PASSWORD"), clusterPassword(cluster, "role"));
    env_.insert(QStringLiteral("VELTA_RESTRICTED_PASSWORD"), clusterPassword(cluster, "restricted"));
    // The superuser's password goes into a copy used for the creation alone, so tools started
    // later through run() get just the ERP accounts from env_.
    QProcessEnvironment createEnv = env_;
    createEnv.insert(QStringLiteral("PGPASSWORD"), cluster.password);
    createRun_ = runTool(veltaDb,
                         {QStringLiteral("create"), QStringLiteral("--server"), server_->superuserUri(),
                          QStringLiteral("--titles"), titleCount},
                         config(), createEnv);
    // The address carries no user parameter; the account comes from VELTA_USER in env_.
    db_ = server_->address();
}

ToolRun ToolHome::run(const QString& program, const QStringList& args, const QProcessEnvironment& more) const
{
    QProcessEnvironment env = env_;
    // Entries in `more` replace those of the same name, for this run only, so a test can log on as
    // someone else without touching env_.
    env.insert(more);
    return runTool(program, args, config(), env);
}

} // namespace testsupport
