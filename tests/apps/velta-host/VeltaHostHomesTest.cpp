// velta-host on both homes: it logs on to the database --db names, hands
// that session to the plug-in and the report window opens on it.

#include "tests/support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using testsupport::Home;

class VeltaHostHomes : public ::testing::TestWithParam<Home> {};

TEST_P(VeltaHostHomes, TheReportWindowOpensOnTheDatabaseItNames)
{
    const testsupport::ToolHome home(GetParam(), 40, QStringLiteral(VELTA_DB_EXE));
    ASSERT_EQ(home.createRun().exitCode, 0) << home.createRun().err.toStdString();

    const QString picture = home.path(QStringLiteral("janela.png"));
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const testsupport::ToolRun run = home.run(QStringLiteral(VELTA_HOST_EXE),
                                              {QStringLiteral("--db"), home.db(), QStringLiteral("--screenshot"), picture},
                                              offscreen);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage window(picture);
    EXPECT_FALSE(window.isNull());
    EXPECT_GT(window.width(), 400);
}

// A server address is never taken for a folder to make a demo database in.
TEST(VeltaHostServer, AnUnreachableServerIsRefusedWithoutMakingAFolder)
{
    const QTemporaryDir work;
    QProcess host;
    host.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("VELTA_USER"), QStringLiteral("VELTA"));
    env.insert(QStringLiteral("VELTA_PASSWORD"), QStringLiteral("x"));
    env.insert(QStringLiteral("VELTA_ROLE_PASSWORD"), QStringLiteral("y"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(VELTA_HOST_EXE),
               {QStringLiteral("--db"), QStringLiteral("postgresql:///velta?host=") + work.filePath(QStringLiteral("sem-servidor"))});
    ASSERT_TRUE(host.waitForFinished(30000));
    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(host.readAllStandardError()).contains(QLatin1String("ORA-12541")));
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(QStringLiteral("postgresql")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Home, VeltaHostHomes, ::testing::ValuesIn(testsupport::everyHome()), testsupport::HomeName());

} // namespace
