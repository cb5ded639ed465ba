#include "DatabaseAddress.h"

#include "platform/db/postgres/PgConnection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

QString databaseShown(const QString& db)
{
    if (!db::postgres::isServerAddress(db))
        return QFileInfo(db).absoluteFilePath();
    if (db.contains(QLatin1String("://"))) {
        QUrl url(db.trimmed());
        QUrlQuery query(url);
        query.removeAllQueryItems(QStringLiteral("password"));
        url.setQuery(query);
        return url.toString(QUrl::RemovePassword);
    }
    static const QRegularExpression password(QStringLiteral("\\bpassword\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S*)"));
    return QString(db).remove(password).simplified();
}
