// velta-db create --server: the ERP's database on a PostgreSQL server, made
// whole or not at all, its accounts written owner-only and never shown.

#include "platform/db/Error.h"
#include "platform/erpdb/server/PgLink.h"

#include "tests/support/ServerHome.h"
#include "tests/support/ToolRun.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using erpdb::server::PgLink;

// The cluster's logins are shared by every test database: the restricted
// login's password is the one every test of the cluster uses.
QString clusterPassword(const testsupport::ServerLogin& server, const char* purpose)
{
    return QString::fromLatin1(QCryptographicHash::hash((server.password + QLatin1Char('/') + QLatin1String(purpose)).toUtf8(),
                                                        QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(24));
}

class ServerCreate : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto found = testsupport::serverHome();
        ASSERT_TRUE(found.has_value()) << "no PostgreSQL server for the server home's tests";
        server_ = *found;
        name_ = QStringLiteral("velta_c_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        PgLink(server_.uri, server_.password).exec(QStringLiteral("CREATE DATABASE %1").arg(name_));
        static const QRegularExpression kDatabase(QStringLiteral("^(postgres(?:ql)?://[^/?]*/)([^?]*)"));
        address_ = QString(server_.uri).replace(kDatabase, QStringLiteral("\\1") + name_);
    }
    void TearDown() override
    {
        try {
            PgLink(server_.uri, server_.password).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        } catch (const db::Error&) {
            // The cluster goes after the tests anyway.
        }
    }

    // The tool, with the superuser's password where libpq looks for it and
    // an admin of this test's own; the role's password is made by the tool.
    testsupport::ToolRun create(const QStringList& more = {})
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PGPASSWORD"), server_.password);
        env.insert(QStringLiteral("VELTA_USER"), admin());
        env.insert(QStringLiteral("VELTA_RESTRICTED_PASSWORD"), clusterPassword(server_, "restricted"));
        const testsupport::ServerCreationLock lock;
        return testsupport::runTool(QStringLiteral(VELTA_DB_EXE),
                                    QStringList{QStringLiteral("create"), QStringLiteral("--server"), address_,
                                                QStringLiteral("--titles"), QStringLiteral("40")} + more,
                                    config_.path(), env);
    }
    QString admin() const { return QStringLiteral("ADM_") + name_.mid(8, 8).toUpper(); }
    PgLink owner() { return PgLink(address_, server_.password); }

    testsupport::ServerLogin server_;
    QString name_;
    QString address_;
    QTemporaryDir config_;
};

TEST_F(ServerCreate, MakesTheDatabaseAndKeepsTheAccountsToTheirOwner)
{
    QTemporaryDir settingsDir;
    const testsupport::ToolRun run = create({settingsDir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString file = settingsDir.filePath(QStringLiteral("velta.ini"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    EXPECT_EQ(ini.value(QStringLiteral("server")).toString(), address_);
    EXPECT_EQ(ini.value(QStringLiteral("user")).toString(), admin());
    const QString password = ini.value(QStringLiteral("password")).toString();
    const QString rolePassword = ini.value(QStringLiteral("role_password")).toString();
    ASSERT_FALSE(password.isEmpty());
    EXPECT_EQ(rolePassword.size(), 29);
    EXPECT_FALSE((run.out + run.err).contains(password));
    EXPECT_FALSE((run.out + run.err).contains(rolePassword));

    PgLink db = owner();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM velta_fin.titulo_pagar")), QStringLiteral("40"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM velta.papel_banco WHERE senha_hash = $1"), {rolePassword}),
              QStringLiteral("0"))
        << "the role's password is kept as a hash";
    // The admin logs on with the written password.
    EXPECT_NO_THROW(PgLink(address_, password, admin().toLower()));
}

TEST_F(ServerCreate, RefusesADatabaseThatHoldsTheObjectsAndLeavesItAsItWas)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_EQ(create({first.path()}).exitCode, 0);
    const auto before = owner().scalar(QStringLiteral("SELECT count(*) FROM velta_fin.titulo_pagar"));
    const testsupport::ToolRun again = create({second.path()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("já contém os objetos do ERP"))) << again.err.toStdString();
    EXPECT_EQ(owner().scalar(QStringLiteral("SELECT count(*) FROM velta_fin.titulo_pagar")), before);
    EXPECT_FALSE(QFile::exists(second.filePath(QStringLiteral("velta.ini")))) << "no settings for a database not made";
}

TEST_F(ServerCreate, AFailureLeavesNothingHalfMade)
{
    // A schema of the ERP's in the way: the creation fails part way.
    owner().exec(QStringLiteral("CREATE SCHEMA velta_mat"));
    const testsupport::ToolRun run = create();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(owner().scalar(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname IN"
                                            " ('velta', 'velta_fin', 'velta_fis', 'velta_ven', 'velta_ora')")),
              QStringLiteral("0"));
    EXPECT_EQ(owner().scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = $1"), {admin().toLower()}),
              QStringLiteral("0"))
        << "nor a login";
}

TEST_F(ServerCreate, AnUnreachableServerIsNamedWithinSeconds)
{
    QTemporaryDir nowhere;
    QProcessEnvironment env;
    env.insert(QStringLiteral("VELTA_RESTRICTED_PASSWORD"), clusterPassword(server_, "restricted"));
    const testsupport::ToolRun run = testsupport::runTool(
        QStringLiteral(VELTA_DB_EXE),
        {QStringLiteral("create"), QStringLiteral("--server"),
         QStringLiteral("postgresql:///velta?host=%1").arg(nowhere.filePath(QStringLiteral("nada"))), nowhere.path()},
        config_.path(), env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Não foi possível conectar ao servidor PostgreSQL"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere.filePath(QStringLiteral("velta.ini")))) << "no settings for a database not made";
}

} // namespace
