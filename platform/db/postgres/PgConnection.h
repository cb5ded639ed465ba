#pragma once

// The server home: a session with a PostgreSQL server over libpq that speaks
// the ERP's Oracle dialect, like the embedded driver does on its files.

#include "../Driver.h"

#include <QString>

#include <memory>

typedef struct pg_conn PGconn;

namespace db::postgres {

// True for a `postgresql://` or `postgres://` URI and for a libpq
// keyword/value string (`host=... dbname=...`); a folder path is the
// embedded home.
bool isServerAddress(const QString& serverValue);

// Logs on to the server at `address` as `user`. The password is handed to
// libpq only, never logged; an unreachable server fails within a few seconds
// (connect_timeout); the TLS mode comes from the address or PGSSLMODE as
// libpq reads them. Throws db::Error with Oracle codes (ORA-01017 for a
// refused login, ORA-12541 when nothing answers).
std::unique_ptr<db::Connection> connect(const QString& address, const QString& user, const QString& password);

// Idempotent DDL of the helper functions the emitted SQL relies on, all in
// schema velta_ora (created by it) and executable by every role. Run it once
// per database, inside the transaction that creates the ERP's objects.
QString runtimeSql();

// Runs plain PostgreSQL (no translation, no parameters) on a connection of
// this driver, for the session set-up at logon (temporary tables, settings).
// Throws db::Error (with the mapped Oracle code) on failure, and when
// `connection` is not a connection of the server home.
void executeNative(db::Connection& connection, const QString& pgSql);

// The libpq handle of a connection of this driver, or nullptr for any other
// connection: what a host puts into a VeltaDbHandle of driver
// VELTA_DB_DRIVER_SERVER.
PGconn* nativeHandle(db::Connection& connection);

// Wraps a host's open libpq session without owning it (never closed here).
std::unique_ptr<db::Connection> adopt(PGconn* borrowed);

} // namespace db::postgres
