#pragma once

#include <QString>

#include <memory>

namespace db {
class Connection;
}

namespace erpdb::server {

// Logs on to the ERP's database on the server at `address` as the ERP
// account `user` (its login role, loginRole) and sets the session up as the
// ERP's programs expect it: the session's own key lists and parameter table,
// the date style. The driver runs the session in UTC and reads SYSDATE on
// this machine's clock, so no timestamp shifts. The login has
// no rights yet: the programs enable the role VELTA_USER with its password.
// Throws db::Error: ORA-01017 for a refused login, a clear message within a
// few seconds when the server cannot be reached.
std::unique_ptr<db::Connection> openConnection(const QString& address, const QString& user, const QString& password);

} // namespace erpdb::server
