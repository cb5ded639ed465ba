#pragma once

// A database of a test's own on the test server (ServerHome.h): made under a
// fresh name, from a template or empty, and dropped with whatever sessions
// are still on it when the object goes. Tests running at once never see
// each other's rows.

#include "ServerHome.h"

#include "platform/erpdb/server/PgLink.h"

#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <stdexcept>

namespace testsupport {

// The address `uri` with its database name replaced by `dbname`.
inline QString withDatabase(const QString& uri, const QString& dbname)
{
    QUrl url(uri);
    url.setPath(QLatin1Char('/') + dbname);
    return url.toString();
}

// The address `uri` without its user: each login names its own.
inline QString withoutUser(const QString& uri)
{
    QUrl url(uri);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("user"));
    url.setQuery(query);
    return url.toString();
}

// A fresh database name: lower-case letters and digits only, since it goes
// into DDL as an identifier, where no parameter can stand.
inline QString freshDatabaseName(const char* prefix)
{
    return QStringLiteral("%1_%2")
        .arg(QLatin1String(prefix))
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

inline ServerLogin requireServerHome()
{
    const auto home = serverHome();
    if (!home)
        throw std::runtime_error("no test server: run through ctest, or set VELTA_TEST_SERVER");
    return *home;
}

class ServerDatabase {
public:
    // A new database, a copy of `templateName` when one is named. Copies are
    // made one at a time: the server refuses to copy a template that another
    // session is on.
    explicit ServerDatabase(const QString& templateName = {})
        : login_(requireServerHome()), name_(freshDatabaseName("velta_t"))
    {
        erpdb::server::PgLink admin(login_.uri, login_.password);
        if (templateName.isEmpty()) {
            admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name_));
            return;
        }
        admin.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kCopyLock));
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name_, templateName));
    }

    ~ServerDatabase()
    {
        try {
            erpdb::server::PgLink admin(login_.uri, login_.password);
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        } catch (const std::exception&) {
            // the cluster goes at the end of the run anyway
        }
    }

    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const QString& name() const { return name_; }
    // The database's address for the ERP's logins.
    QString address() const { return withoutUser(withDatabase(login_.uri, name_)); }
    // The superuser's address of the database, and the login of the cluster.
    QString superuserUri() const { return withDatabase(login_.uri, name_); }
    const ServerLogin& cluster() const { return login_; }

    // The advisory lock (on the maintenance database) that copies, template
    // builds and ERP creations of every test process take in turn: the
    // creations change the cluster's login roles.
    static constexpr int kCopyLock = 724101;

private:
    ServerLogin login_;
    QString name_;
};

} // namespace testsupport
