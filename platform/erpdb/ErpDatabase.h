#pragma once

#include "Accounts.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

struct sqlite3;

namespace db {
class Connection;
}

namespace erpdb {

// The embedded stand-in of the ERP's Oracle database: one SQLite file per
// schema in a directory, attached under the schema's name to a connection
// whose main database is in memory. Opening a connection here does what an
// Oracle server does at logon: checks the account, attaches the schemas,
// creates the session-private tables, registers the package routines and
// publishes the data dictionary of platform/db/sqlite/Dictionary.h.
inline constexpr std::array<const char*, 5> kSchemas = {"VELTA", "VELTA_FIN", "VELTA_FIS", "VELTA_MAT",
                                                        "VELTA_VEN"};
// The role the ERP's programs enable with SET ROLE ... IDENTIFIED BY.
inline constexpr const char* kRole = "VELTA_USER";

// The accounts a new database is made with.
struct NewDatabase {
    QString adminUser;
    QString adminPassword;
    QString rolePassword;
    // How costly the two passwords' hashes are (Accounts.h).
    HashCost hashCost = HashCost::Standard;
};

// The file of a schema inside a database directory.
QString schemaFile(const QString& dir, const char* schema);
// True when `dir` holds the file of any schema.
bool holdsDatabase(const QString& dir);

// Makes a database in `dir` (created owner-only when missing; refused with
// db::Error when it already holds one): the schema, the admin account with
// the administrator role and the role VELTA_USER, then `fill` (demo data) on
// a connection logged in as the admin, all in one transaction. The files are
// readable by their owner only and keep a write-ahead log. Nothing is left
// behind on failure.
void create(const QString& dir, const NewDatabase& accounts,
            const std::function<void(sqlite3*)>& fill = {});

// True when others than the owner have any access to `path` (a database
// folder that should be its owner's alone).
bool openToOthers(const QString& path);

// Logs in to the database in `dir`. The caller owns the connection and closes
// it with erpdb::close (the package routines keep prepared statements that
// must be finalized first). A login without the administrator role gets the
// rights of the roles it sets (Rights.h). Throws db::Error: ORA-12154 when
// `dir` holds no database, ORA-01578 when a file is damaged (Integrity.h),
// ORA-01017 for a wrong user or password.
sqlite3* open(const QString& dir, const QString& user, const QString& password);

// As open, wrapped in the embedded driver's connection, which owns it. A
// server address (db::postgres::isServerAddress) logs on to the ERP's
// database on that PostgreSQL server instead (server/ServerSession.h).
std::unique_ptr<db::Connection> openConnection(const QString& dir, const QString& user,
                                               const QString& password);

// A database of its own in memory (tests): the schema and the accounts,
// logged in as the admin. Close with erpdb::close.
sqlite3* openInMemory(const NewDatabase& accounts);

// Finalizes every statement left on the connection, then closes it.
void close(sqlite3* db);

struct Closer {
    void operator()(sqlite3* db) const { close(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// Runs a script of SQL statements (no parameters). Throws db::Error.
void execScript(sqlite3* db, const char* sql);

} // namespace erpdb
