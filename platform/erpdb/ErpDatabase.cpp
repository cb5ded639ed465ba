#include "ErpDatabase.h"

#include "Accounts.h"
#include "Integrity.h"
#include "Packages.h"
#include "ReadingSettings.h"
#include "Rights.h"
#include "Routines.h"
#include "Schema.h"
#include "SessionState.h"

#include "platform/db/Error.h"
#include "platform/db/sqlite/Dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace erpdb {

namespace {

// How long a statement waits for a second connection writing the same files.
constexpr int kBusyTimeoutMs = 5000;

// Oracle's global temporary tables, one copy per connection in its temp schema.
constexpr const char* kSessionTables = R"sql(
CREATE TEMP TABLE ORA_ROUTINES (
    OWNER         TEXT NOT NULL,
    PACKAGE_NAME  TEXT,
    ROUTINE_NAME  TEXT NOT NULL,
    SQLITE_NAME   TEXT NOT NULL,
    RETURN_KIND   TEXT,
    MIN_ARGS      INTEGER NOT NULL,
    MAX_ARGS      INTEGER NOT NULL
);
CREATE TEMP TABLE ORA_PRIVATE_TABLES (
    OWNER         TEXT NOT NULL,
    TABLE_NAME    TEXT NOT NULL,
    SQLITE_TABLE  TEXT NOT NULL
);
-- Key lists of the programs (CHAVE = list number; one value column filled per row).
CREATE TEMP TABLE "VELTA$CLAUSULA_IN" (
    CHAVE     NUMBER NOT NULL,
    NUMERO    NUMBER,
    DATA      DATE,
    CARACTER  VARCHAR2(4000)
);
CREATE INDEX temp."IX_VELTA$CLAUSULA_IN" ON "VELTA$CLAUSULA_IN" (CHAVE, NUMERO);
-- Parameters a host hands to the programs it calls.
CREATE TEMP TABLE "VELTA$VELTA_SESSION" (
    NAME     VARCHAR2(100) NOT NULL,
    C_VALUE  VARCHAR2(4000),
    N_VALUE  NUMBER
);
INSERT INTO temp.ORA_PRIVATE_TABLES (OWNER, TABLE_NAME, SQLITE_TABLE) VALUES
    ('VELTA', 'CLAUSULA_IN', 'VELTA$CLAUSULA_IN'),
    ('VELTA', 'VELTA_SESSION', 'VELTA$VELTA_SESSION');
)sql";

[[noreturn]] void throwNotFound()
{
    throw db::Error::oracle(12154, QStringLiteral("TNS:não foi possível resolver o identificador de "
                                                  "conexão especificado"));
}

[[noreturn]] void throwLogonDenied()
{
    throw db::Error::oracle(1017, QStringLiteral("nome do usuário/senha inválido; logon negado"));
}

// SQLite's count of the memory it holds costs a global mutex on every
// allocation of every connection; nothing here reads the count. The setting
// only takes before SQLite's first use in the process, later calls are
// refused and change nothing.
void skipMemoryStatistics()
{
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(done);
}

Handle openMainInMemory()
{
    skipMemoryStatistics();
    sqlite3* raw = nullptr;
    // A session is used by one thread at a time, as an Oracle session is:
    // without the connection's own mutex every statement and every nested
    // package call runs cheaper.
    const int rc = sqlite3_open_v2(":memory:", &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    Handle db(raw);
    if (rc != SQLITE_OK)
        throw db::Error::oracle(600, QStringLiteral("erro interno: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    // Before anything reads the files: attaching them and checking the logon
    // wait for a second connection's write like every later statement does.
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

// An SQLite URI for a file, so that the mode can be given: "rw" opens only
// files that exist, "rwc" creates them.
QString fileUri(const QString& path, const char* mode)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=") + QLatin1String(mode);
}

void attach(sqlite3* db, const QString& location, const char* schema, const QString& file = {})
{
    // The schema names are this file's constants; the location is bound.
    const QByteArray sql = QByteArrayLiteral("ATTACH DATABASE ?1 AS ") + schema;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throwRecursiveSqlError(db);
    const QByteArray utf8 = location.toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), utf8.size(), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE)
        return;
    const int code = sqlite3_errcode(db);
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        throw db::Error::damaged(file, QString::fromUtf8(sqlite3_errmsg(db)));
    throwRecursiveSqlError(db);
}

void attachFiles(sqlite3* db, const QString& dir, const char* mode)
{
    for (const char* schema : kSchemas)
        attach(db, fileUri(schemaFile(dir, schema), mode), schema, schemaFile(dir, schema));
}

// Readers see the last commit before they started and never hold a writer
// out, nor does a writer hold them: the log beside each file (-wal, -shm)
// gets the file's own permissions. A file of an older database switches
// over at its first logon when no other connection has it open; until then
// it works as before.
void useWriteAheadLog(sqlite3* db)
{
    for (const char* schema : kSchemas) {
        sqlite3_exec(db, (QByteArrayLiteral("PRAGMA ") + schema + ".journal_mode = WAL").constData(), nullptr, nullptr,
                     nullptr);
    }
}

// What every connection gets after logon: integrity checks, the
// session-private tables, the package routines and the dictionary that lists
// them.
// A login without the administrator role gets the rights of its roles only
// (Rights.h).
void startSession(sqlite3* db, const QString& user, bool administrator)
{
    execScript(db, "PRAGMA foreign_keys = ON;");
    execScript(db, kSessionTables);

    auto session = std::make_shared<SessionState>();
    session->user = user.toUpper();
    SessionState& state = *session;
    RoutineRegistry registry(db, std::move(session));
    registerPkgSessao(registry);
    registerPkgTituloPagar(registry);
    registerPkgTextosTitulo(registry);
    registerPkgErro(registry);
    registerPkgInconsistenciaContabil(registry);
    // Last: the steps above are the database's own.
    if (!administrator)
        restrictSession(db, state);
}

// An empty file only its owner may read and write; SQLite keeps the mode and
// gives its journal the same.
void createOwnerOnly(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw db::Error(QStringLiteral("Não foi possível criar o arquivo %1.").arg(file));
    ::fchmod(fd, 0600); // exactly: a umask may have taken the owner's bits too
    ::close(fd);
}

// Runs `work` in one transaction, rolled back when it throws.
void inTransaction(sqlite3* db, const std::function<void()>& work)
{
    execScript(db, "BEGIN");
    try {
        work();
        execScript(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void loadSchema(sqlite3* db, const NewDatabase& accounts, const std::function<void(sqlite3*)>& fill)
{
    inTransaction(db, [&] {
        execScript(db, schemaSql());
        Accounts store(db);
        store.storeUser(accounts.adminUser, accounts.adminPassword, QStringLiteral("Administrador"), accounts.hashCost);
        store.grantRole(accounts.adminUser, QLatin1String(kAdministratorRole));
        store.storeRole(QLatin1String(kRole), accounts.rolePassword, accounts.hashCost);
        if (fill)
            fill(db);
    });
}

} // namespace

QString schemaFile(const QString& dir, const char* schema)
{
    return QDir(dir).filePath(QLatin1String(schema) + QStringLiteral(".db"));
}

bool holdsDatabase(const QString& dir)
{
    for (const char* schema : kSchemas) {
        if (QFileInfo::exists(schemaFile(dir, schema)))
            return true;
    }
    return false;
}

void execScript(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_free(message);
        static const QRegularExpression kOracleForm(QStringLiteral("^ORA-(\\d{5}): "));
        if (const auto m = kOracleForm.match(text); m.hasMatch())
            throw db::Error(text, m.captured(1).toInt());
        throw db::Error::oracle(604, QStringLiteral("erro ocorrido em SQL recursivo: %1").arg(text));
    }
}

bool openToOthers(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0077) != 0;
}

void create(const QString& dir, const NewDatabase& accounts, const std::function<void(sqlite3*)>& fill)
{
    if (holdsDatabase(dir))
        throw db::Error(QStringLiteral("A pasta %1 já contém um banco de dados.").arg(dir));
    // The files hold the finance data and the account hashes: only the owner
    // may read them, whatever the umask. A folder made here is the owner's
    // alone; an existing one is left as its owner set it.
    const QByteArray path = QFile::encodeName(dir);
    if (!QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir) || ::chmod(path.constData(), 0700) != 0)
            throw db::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(dir));
    }
    try {
        for (const char* schema : kSchemas)
            createOwnerOnly(schemaFile(dir, schema));
        Handle db = openMainInMemory();
        attachFiles(db.get(), dir, "rwc");
        useWriteAheadLog(db.get());
        startSession(db.get(), accounts.adminUser, true);
        // A new database is rebuilt from scratch after a crash, so the bulk
        // load need not wait for the disk.
        for (const char* schema : kSchemas)
            execScript(db.get(), (QByteArrayLiteral("PRAGMA ") + schema + ".synchronous = OFF").constData());
        loadSchema(db.get(), accounts, fill);
        // The planner's statistics of the data just loaded: with them it
        // reads a whole table straight through where an index would only
        // send it from row to row.
        execScript(db.get(), "ANALYZE");
        db.reset();
        IntegrityCheck(dir).recordGood();
    } catch (...) {
        for (const char* schema : kSchemas) {
            const QString file = schemaFile(dir, schema);
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(file + QLatin1String(suffix));
        }
        throw;
    }
}

sqlite3* open(const QString& dir, const QString& user, const QString& password)
{
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        throwNotFound();
    for (const char* schema : kSchemas) {
        if (!QFileInfo(schemaFile(dir, schema)).isFile())
            throwNotFound();
    }
    Handle db = openMainInMemory();
    attachFiles(db.get(), dir, "rw");
    IntegrityCheck(dir).run(db.get());
    useWriteAheadLog(db.get());
    // After the integrity check and the switch to the log: the check reads
    // the files as they are, and a mapping never changes how a write lands.
    applyReadingSettings(db.get(), ReadingSettings::forData(databaseBytes(dir), physicalMemoryBytes()));
    Accounts accounts(db.get());
    if (!accounts.checkLogin(user, password))
        throwLogonDenied();
    accounts.addRolesTableIfMissing();
    startSession(db.get(), user, accounts.isAdministrator(user));
    return db.release();
}

sqlite3* openInMemory(const NewDatabase& accounts)
{
    Handle db = openMainInMemory();
    for (const char* schema : kSchemas)
        attach(db.get(), QStringLiteral(":memory:"), schema);
    startSession(db.get(), accounts.adminUser, true);
    NewDatabase cheap = accounts;
    cheap.hashCost = HashCost::Demo; // tests make these by the hundred
    loadSchema(db.get(), cheap, {});
    return db.release();
}

void close(sqlite3* db)
{
    if (!db)
        return;
    while (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr))
        sqlite3_finalize(stmt);
    sqlite3_close(db);
}

} // namespace erpdb
