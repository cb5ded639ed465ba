#include "ServerDatabase.h"

#include "platform/db/postgres/PgConnection.h"

namespace erpdb::server {

QString dialectRuntimeSql()
{
    return db::postgres::runtimeSql();
}

} // namespace erpdb::server
