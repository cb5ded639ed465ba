#include "RolePassword.h"

#include "Error.h"

#include <QRegularExpression>

namespace db {

bool isPlainRolePassword(const QString& password)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$#]{1,128}$"));
    return plain.match(password).hasMatch();
}

QString setRoleStatement(const QString& role, const QString& password)
{
    if (!isPlainRolePassword(password))
        throw Error(QStringLiteral("A senha da atribuição %1 configurada não é válida").arg(role));
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(role, password);
}

} // namespace db
