#pragma once

#include "../Error.h"

#include <QString>

typedef struct pg_result PGresult;
typedef struct pg_conn PGconn;

namespace db::postgres {

// The error of a failed statement, with the Oracle code the windows and the
// error handler expect for its SQLSTATE. A message the ERP's own routines
// raise in the Oracle form ("ORA-20001: ...") passes through unchanged.
db::Error errorFrom(const PGresult* result, PGconn* connection);

// The error for SQLSTATE `state` with the server's message `text`.
db::Error errorFor(const QString& state, const QString& text);

// The error of a failed logon, in Portuguese, from libpq's message.
db::Error logonError(PGconn* connection);

} // namespace db::postgres
