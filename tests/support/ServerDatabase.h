#pragma once

// A database of a test's own on the test server (ServerHome.h): made empty
// under a fresh name, dropped with whatever sessions are still on it when
// the object goes. Tests running at once never see each other's objects.

#include "ServerHome.h"

#include "platform/db/Driver.h"
#include "platform/db/postgres/PgConnection.h"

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

class ServerDatabase {
public:
    ServerDatabase()
    {
        const auto home = serverHome();
        if (!home)
            throw std::runtime_error("no test server: run through ctest, or set VELTA_TEST_SERVER");
        login_ = *home;
        // Lower-case letters and digits only: the name goes into DDL as an
        // identifier, where no parameter can stand.
        name_ = QStringLiteral("velta_t_%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        auto admin = maintenance();
        db::postgres::executeNative(*admin, QStringLiteral("CREATE DATABASE %1").arg(name_));
    }

    ~ServerDatabase()
    {
        try {
            auto admin = maintenance();
            db::postgres::executeNative(*admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        } catch (const std::exception&) {
            // the cluster goes at the end of the run anyway
        }
    }

    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const QString& name() const { return name_; }
    // The database's address, without a user (each login names its own).
    QString address() const
    {
        QUrl url(withDatabase(login_.uri, name_));
        QUrlQuery query(url);
        query.removeAllQueryItems(QStringLiteral("user"));
        url.setQuery(query);
        return url.toString();
    }
    // The superuser's address of the database and its password.
    QString superuserUri() const { return withDatabase(login_.uri, name_); }
    const QString& superuserPassword() const { return login_.password; }

    // A superuser session on this database.
    std::unique_ptr<db::Connection> superuser() const
    {
        return db::postgres::connect(superuserUri(), QString(), login_.password);
    }
    // A superuser session on the cluster's maintenance database.
    std::unique_ptr<db::Connection> maintenance() const
    {
        return db::postgres::connect(login_.uri, QString(), login_.password);
    }

private:
    ServerLogin login_;
    QString name_;
};

} // namespace testsupport
