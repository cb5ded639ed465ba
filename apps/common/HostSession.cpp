#include "HostSession.h"

#include "platform/db/Query.h"
#include "platform/db/RolePassword.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/Settings.h"

#include <QDir>
#include <QFileInfo>

void startHostSession(const QString& alias, const QString& rolePassword, double company)
{
    db::Query q(alias);
    if (!rolePassword.isEmpty()) {
        q.setSqlText(db::setRoleStatement(QLatin1String(erpdb::kRole), rolePassword));
        q.execSql();
    }
    q.setSqlText(QStringLiteral("BEGIN VELTA.SET_NLS_PARAMETERS; END;"));
    q.execSql();
    q.setSqlText(QStringLiteral("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(company);
    q.execSql();
}

QString settingsFileFor(const QString& dir)
{
    if (qEnvironmentVariableIsSet("VELTA_SETTINGS"))
        return erpdb::Settings::defaultFile();
    const QString beside = QDir(dir).filePath(QStringLiteral("velta.ini"));
    return QFileInfo::exists(beside) ? beside : erpdb::Settings::defaultFile();
}
