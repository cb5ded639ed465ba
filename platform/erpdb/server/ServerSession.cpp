#include "ServerSession.h"

#include "ServerDatabase.h"

#include "platform/db/Driver.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PgConnection.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace erpdb::server {

QString sessionTimeZone()
{
    // The setting cannot be bound: only a plain zone name is written into it.
    static const QRegularExpression kZoneName(QStringLiteral("^[A-Za-z][A-Za-z0-9_+/-]{0,63}$"));
    const QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
    return kZoneName.match(zone).hasMatch() ? zone : QStringLiteral("UTC");
}

std::unique_ptr<db::Connection> openConnection(const QString& address, const QString& user, const QString& password)
{
    std::unique_ptr<db::Connection> connection = db::postgres::connect(address, loginRole(user), password);
    db::postgres::executeNative(*connection, sessionSetupSql());
    try {
        db::postgres::executeNative(*connection, QStringLiteral("SET TimeZone = '%1'").arg(sessionTimeZone()));
    } catch (const db::Error&) {
        // A zone the server does not know: its own zone stays, fixed for the session.
    }
    return connection;
}

} // namespace erpdb::server
