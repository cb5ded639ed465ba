#pragma once

// The data dictionary that the embedded database publishes on every
// connection it opens, so that the Oracle-dialect translation can resolve
// package calls and session-private tables. The database side creates and
// fills these tables in the connection's `temp` schema when it opens the
// connection, next to the functions it registers.
//
//   temp.ORA_ROUTINES
//     OWNER         TEXT NOT NULL  -- schema, upper case: 'VELTA_FIN'
//     PACKAGE_NAME  TEXT           -- 'PKG_TITULO_PAGAR'; NULL for a standalone routine
//     ROUTINE_NAME  TEXT NOT NULL  -- 'VALOR_ABERTO'
//     SQLITE_NAME   TEXT NOT NULL  -- the function registered on the connection
//     RETURN_KIND   TEXT           -- 'NUMBER', 'DATE', 'VARCHAR2', 'BLOB'; NULL for a procedure
//     MIN_ARGS      INTEGER NOT NULL
//     MAX_ARGS      INTEGER NOT NULL
//
//   temp.ORA_PRIVATE_TABLES         -- Oracle global temporary tables
//     OWNER         TEXT NOT NULL  -- 'VELTA'
//     TABLE_NAME    TEXT NOT NULL  -- 'CLAUSULA_IN'
//     SQLITE_TABLE  TEXT NOT NULL  -- a table of the temp schema: 'VELTA$CLAUSULA_IN'
//
// Functions the database side registers beside its packages:
//   ORA_USER()                       -- the session user, upper case (Oracle's USER)
//   ORA_SET_ROLE(role, password)     -- SET ROLE role IDENTIFIED BY password; raises
//                                       "ORA-01979: ..." on a wrong password,
//                                       "ORA-01919: ..." for an unknown role
//
// Errors raised by registered functions use the Oracle form "ORA-nnnnn: text"
// as their message; the driver turns them into db::Error with that code.

namespace db::sqlite::dictionary {

inline constexpr const char* kRoutines = "ORA_ROUTINES";
inline constexpr const char* kPrivateTables = "ORA_PRIVATE_TABLES";
inline constexpr const char* kUserFunction = "ORA_USER";
inline constexpr const char* kSetRoleFunction = "ORA_SET_ROLE";

} // namespace db::sqlite::dictionary
