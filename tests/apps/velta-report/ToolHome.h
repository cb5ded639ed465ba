#pragma once

// A demo database made by velta-db on one home, and how the tools reach it:
// a folder on the embedded home (its accounts in the settings velta-db
// writes); on the server home a database of its own on the test cluster,
// made with `velta-db create --server`, its accounts in the environment.

#include "tests/support/ErpTestDatabase.h"
#include "tests/support/Home.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/ToolRun.h"

#include "platform/erpdb/server/PgLink.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class ToolHome {
public:
    // Makes the demo database of `titles` titles; `createRun` tells how
    // velta-db ended.
    ToolHome(Home home, int titles) : home_(home)
    {
        const QString titleCount = QString::number(titles);
        if (home == Home::Embedded) {
            db_ = tmp_.filePath(QStringLiteral("db"));
            createRun_ = runTool(QStringLiteral(VELTA_DB_EXE), {QStringLiteral("create"), QStringLiteral("--titles"),
                                                                 titleCount, db_},
                                 config());
            return;
        }
        server_ = std::make_unique<ServerDatabase>();
        // Login roles are the cluster's: the same accounts as every other
        // test database, never passwords of velta-db's choosing.
        const ServerLogin& cluster = server_->cluster();
        env_.insert(QStringLiteral("VELTA_USER"), ErpTestDatabase::adminUser());
        env_.insert(QStringLiteral("VELTA_PASSWORD"), ErpTestDatabase::clusterPassword(cluster, "admin"));
        env_.insert(QStringLiteral("VELTA_ROLE_PASSWORD"), ErpTestDatabase::clusterPassword(cluster, "role"));
        env_.insert(QStringLiteral("VELTA_RESTRICTED_PASSWORD"), ErpTestDatabase::clusterPassword(cluster, "restricted"));
        QProcessEnvironment createEnv = env_;
        createEnv.insert(QStringLiteral("PGPASSWORD"), cluster.password);
        // The creation makes or changes the cluster's login roles: two at
        // once would collide on them, so test processes take turns.
        erpdb::server::PgLink turn(cluster.uri, cluster.password);
        turn.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(ServerDatabase::kCopyLock));
        createRun_ = runTool(QStringLiteral(VELTA_DB_EXE),
                             {QStringLiteral("create"), QStringLiteral("--server"), server_->superuserUri(),
                              QStringLiteral("--titles"), titleCount},
                             config(), createEnv);
        db_ = server_->address();
    }

    Home home() const { return home_; }
    const ToolRun& createRun() const { return createRun_; }
    // What --db names.
    const QString& db() const { return db_; }
    // The environment the tools run with (the server's accounts).
    const QProcessEnvironment& env() const { return env_; }
    // The settings folder the tools run with (XDG_CONFIG_HOME).
    QString config() const { return tmp_.filePath(QStringLiteral("config")); }
    // A scratch folder of the test's own.
    QString path(const QString& name) const { return tmp_.filePath(name); }
    const ServerDatabase* server() const { return server_.get(); }

    ToolRun run(const QString& program, const QStringList& args, const QProcessEnvironment& more = {}) const
    {
        QProcessEnvironment env = env_;
        env.insert(more);
        return runTool(program, args, config(), env);
    }

private:
    Home home_;
    QTemporaryDir tmp_;
    std::unique_ptr<ServerDatabase> server_;
    QString db_;
    QProcessEnvironment env_;
    ToolRun createRun_;
};

} // namespace testsupport
