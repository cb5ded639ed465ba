#pragma once

#include <QString>

namespace db {

// SET ROLE cannot take its password as a bind parameter, so the password is
// written into the statement text; only a plain word may be.
bool isPlainRolePassword(const QString& password);

// "SET ROLE <role> IDENTIFIED BY <password>" for a role of the program's own
// constants. Throws db::Error when the configured password is no plain word.
QString setRoleStatement(const QString& role, const QString& password);

} // namespace db
