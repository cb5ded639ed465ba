#pragma once

// Runs one of the project's command-line tools as a user would, with none of
// the account variables of the developer's shell and a settings folder of
// the test's own.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ToolRun {
    int exitCode = -1;   // -1 when the program crashed or did not finish
    QString out;
    QString err;
};

// `extraEnv` adds variables (an account to log on with); `stdoutFile`, when
// given, takes the program's standard output (appended).
inline ToolRun runTool(const QString& program, const QStringList& args, const QString& configHome,
                       const QProcessEnvironment& extraEnv = {}, const QString& stdoutFile = {})
{
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile, QIODevice::Append);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"VELTA_SETTINGS", "VELTA_SERVER", "VELTA_USER", "VELTA_PASSWORD", "VELTA_ROLE_PASSWORD"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(extraEnv);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace testsupport
