/*
 * Connects to PostgreSQL under the login role derived from the ERP account, then runs the session
 * setup SQL before the caller receives the connection.
 */
#include "ServerSession.h"

#include "ServerDatabase.h"

#include "platform/db/Driver.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PgConnection.h"

namespace erpdb::server {

std::unique_ptr<db::Connection> openConnection(const QString& address, const QString& user, const QString& password)
{
    std::unique_ptr<db::Connection> connection = db::postgres::connect(address, loginRole(user), password);
    db::postgres::executeNative(*connection, sessionSetupSql());
    return connection;
}

} // namespace erpdb::server
