// The README's commands for the built programs, run exactly as written from a
// checkout whose build folder is this build.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The lines of the README's ```sh blocks, comments dropped.
QStringList readmeCommands()
{
    QFile f(QStringLiteral(VELTA_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList commands;
    bool inBlock = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```"))) {
            inBlock = !inBlock && line == QLatin1String("```sh");
            continue;
        }
        const QString command = line.section(QStringLiteral("  #"), 0, 0).trimmed();
        if (inBlock && !command.isEmpty())
            commands << command;
    }
    return commands;
}

TEST(Readme, TheBuiltProgramsRunAsTheReadmeShowsThem)
{
    const QStringList built = readmeCommands().filter(QRegularExpression(QStringLiteral("^build/")));
    ASSERT_FALSE(built.isEmpty()) << "the README shows no command of the built programs";
    QTemporaryDir checkout;
    ASSERT_TRUE(QFile::link(QStringLiteral(VELTA_BUILD_DIR), checkout.filePath(QStringLiteral("build"))));
    for (const QString& command : built) {
        QProcess shell;
        shell.setWorkingDirectory(checkout.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"VELTA_SETTINGS", "VELTA_SERVER", "VELTA_USER", "VELTA_PASSWORD", "VELTA_ROLE_PASSWORD"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), checkout.filePath(QStringLiteral("config")));
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        ASSERT_TRUE(shell.waitForFinished(300000)) << command.toStdString();
        EXPECT_EQ(shell.exitCode(), 0) << command.toStdString() << "\n" << shell.readAllStandardError().toStdString();
        EXPECT_FALSE(shell.readAllStandardOutput().isEmpty()) << command.toStdString();
    }
}

// The README's other commands are CI's: its script runs each as written.
TEST(Readme, TheSetUpCommandsAreRunByCi)
{
    QFile ci(QStringLiteral(VELTA_SOURCE_DIR "/.ci/run"));
    ASSERT_TRUE(ci.open(QIODevice::ReadOnly));
    const QStringList ciLines = QString::fromUtf8(ci.readAll()).split(QLatin1Char('\n'));
    for (const QString& command : readmeCommands()) {
        if (command.startsWith(QLatin1String("scripts/run.sh")) || command.startsWith(QLatin1String("scripts/test.sh"))) {
            EXPECT_TRUE(ciLines.contains(command)) << command.toStdString();
        }
    }
}

} // namespace
