#pragma once

#include "OracleAst.h"

#include <QString>

namespace db::oracle {

// Parses one Oracle statement text (a query, DML, an anonymous block of
// procedure calls and DML, or SET ROLE) into its syntax tree. Throws
// db::Error with Oracle's syntax codes (ORA-00933, ORA-00936, ORA-00907,
// ORA-00923, ...) naming the token where parsing stopped. The password of
// SET ROLE never appears in an error message.
ast::Script parseOracle(const QString& sql);

} // namespace db::oracle
