#pragma once

#include "platform/erpdb/DemoData.h"
#include "platform/erpdb/ErpDatabase.h"

#include <QString>

#include <functional>

namespace erpdb::server {

class PgLink;

// What `velta-db create --server` makes.
struct NewServerDatabase {
    // A libpq URI or keyword/value string of the database to fill; its user
    // is a superuser or the database's owner with CREATEROLE.
    QString address;
    // That user's password; empty leaves it to libpq (PGPASSWORD, ~/.pgpass).
    QString password;
    // The ERP's accounts: the admin and the role VELTA_USER's password.
    NewDatabase accounts;
    // The restricted login (FINANCEIRO) and its password; no login when empty.
    QString restrictedPassword;
    // The demo data: the same rows as the embedded database of these options.
    DemoOptions demo;
    // Without demo data the tables hold only schema.sql's own rows (tests
    // bring their own).
    bool withDemoData = true;
};

// The server's login role of an ERP account: Oracle's names are upper case
// and case-blind, PostgreSQL's unquoted ones lower case.
QString loginRole(const QString& user);

// Makes the ERP's objects in the database at `address`, in one transaction:
// schemas, tables, keys, checks and indexes of schema.sql, the package
// routines, the dialect's runtime (`runtimeSql`, run when not empty), the
// login roles, the role VELTA_USER with its password and grants, the row
// limits of restricted logins, and the demo data. Refused when the database
// already holds the ERP's schemas. Login roles are the cluster's: an
// existing one is kept and given the new password. Throws db::Error.
void create(const NewServerDatabase& target, const QString& runtimeSql = {});

// What every session runs at logon, before anything else: the session's
// date style and fixed time zone, and its own key lists and parameter table
// (temporary tables no other session sees). `timeZone` is an IANA name.
QString sessionSetupSql();

} // namespace erpdb::server

namespace erpdb::server {

// The dialect's runtime functions the translated statements rely on.
QString dialectRuntimeSql();

} // namespace erpdb::server
