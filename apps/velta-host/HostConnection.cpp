#include "HostConnection.h"

#include "apps/common/HostSession.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QList>
#include <QPair>

namespace {

const QString kAlias = QStringLiteral("VELTA_HOST");

// The password is not among the parameters: the plug-in works on this
// connection and needs no login of its own.
void storeSessionParameters(const QString& dir, const erpdb::Settings& settings, const HostOptions& options)
{
    const QList<QPair<QString, QString>> params = {
        {QStringLiteral("SERVER NAME"), dir},
        {QStringLiteral("USER NAME"), settings.adminUser},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
    };
    db::Query q(kAlias);
    q.setSqlText(QStringLiteral("insert into velta.velta_session (NAME, C_VALUE, N_VALUE) values (:n, :c, :p)"));
    int position = 0;
    for (const auto& [name, value] : params) {
        q.paramByName(QStringLiteral("n")).setAsString(QStringLiteral("*BDE*") + name);
        q.paramByName(QStringLiteral("c")).setAsString(value);
        q.paramByName(QStringLiteral("p")).setAsFloat(++position);
        q.execSql();
    }
}

} // namespace

void prepareForLibrary(const VeltaDbHandle& handle, const QString& dir, const erpdb::Settings& settings,
                       const HostOptions& options)
{
    db::Database host(kAlias);
    host.bind(&handle);
    startHostSession(kAlias, settings.rolePassword, options.company);
    storeSessionParameters(dir, settings, options);
    host.unbind();
}
