#pragma once

// How a test of the server home reaches PostgreSQL: the superuser of the
// throwaway cluster that ctest starts for tests registered with SERVER_HOME
// (scripts/pg-cluster.sh writes its server.env), or a server of the
// developer's own named by VELTA_TEST_SERVER and VELTA_TEST_SERVER_PASSWORD.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testsupport {

struct ServerLogin {
    QString uri;        // a libpq connection URI of a superuser
    QString password;   // that superuser's password
};

// Reads KEY='value' lines as the cluster script writes them.
inline std::optional<QString> serverEnvValue(const QString& file, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&f);
    const QString prefix = key + QLatin1Char('=');
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size());
        if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

// The server to test on; nullopt when none is configured (the caller fails
// its test: a server-home test never passes by skipping).
inline std::optional<ServerLogin> serverHome()
{
    const QString uri = qEnvironmentVariable("VELTA_TEST_SERVER");
    if (!uri.isEmpty())
        return ServerLogin{uri, qEnvironmentVariable("VELTA_TEST_SERVER_PASSWORD")};
#ifdef VELTA_SERVER_HOME_DIR
    const QString file = QStringLiteral(VELTA_SERVER_HOME_DIR "/server.env");
    const auto fileUri = serverEnvValue(file, QStringLiteral("VELTA_TEST_SERVER"));
    const auto password = serverEnvValue(file, QStringLiteral("VELTA_TEST_SERVER_PASSWORD"));
    if (fileUri && password)
        return ServerLogin{*fileUri, *password};
#endif
    return std::nullopt;
}

// Held while a test makes an ERP database on the server: the logins are the
// cluster's, and two creations changing the same login at once are refused
// by PostgreSQL ("tuple concurrently updated").
class ServerCreationLock {
public:
    ServerCreationLock()
        : fd_(::open(QFile::encodeName(QDir::temp().filePath(QStringLiteral("velta-server-create.lock"))).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~ServerCreationLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ServerCreationLock(const ServerCreationLock&) = delete;
    ServerCreationLock& operator=(const ServerCreationLock&) = delete;

private:
    int fd_;
};

} // namespace testsupport
