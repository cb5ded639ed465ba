#include "Settings.h"

#include "platform/db/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

namespace erpdb {

namespace {

// The settings file's section; each value is a key of it.
constexpr const char* kSection = "database";

void overrideFromEnvironment(QString& value, const char* variable)
{
    if (qEnvironmentVariableIsSet(variable))
        value = qEnvironmentVariable(variable);
}

} // namespace

QString Settings::defaultFile()
{
    if (qEnvironmentVariableIsSet("VELTA_SETTINGS"))
        return qEnvironmentVariable("VELTA_SETTINGS");
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/velta/velta.ini");
}

Settings Settings::load(const QString& file)
{
    Settings s;
    if (QFile::exists(file)) {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QLatin1String(kSection));
        s.serverPath = ini.value(QStringLiteral("server")).toString();
        s.adminUser = ini.value(QStringLiteral("user")).toString();
        s.adminPassword = ini.value(QStringLiteral("password")).toString();
        s.rolePassword = ini.value(QStringLiteral("role_password")).toString();
    }
    overrideFromEnvironment(s.serverPath, "VELTA_SERVER");
    overrideFromEnvironment(s.adminUser, "VELTA_USER");
    overrideFromEnvironment(s.adminPassword, "VELTA_PASSWORD");
    overrideFromEnvironment(s.rolePassword, "VELTA_ROLE_PASSWORD");
    return s;
}

RestrictedLogin RestrictedLogin::load(const QString& file)
{
    RestrictedLogin login;
    if (QFile::exists(file)) {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QLatin1String(kSection));
        login.user = ini.value(QStringLiteral("restricted_user")).toString();
        login.password = ini.value(QStringLiteral("restricted_password")).toString();
    }
    overrideFromEnvironment(login.password, "VELTA_RESTRICTED_PASSWORD");
    return login;
}

Settings Settings::load()
{
    return load(defaultFile());
}

void Settings::requireAccount(const QString& file) const
{
    if ((!adminUser.isEmpty() && !adminPassword.isEmpty()) || QFileInfo(file).isReadable())
        return;
    if (QFileInfo::exists(file))
        throw db::Error(QStringLiteral("O arquivo de configuração %1 não pode ser lido.").arg(file));
    throw db::Error(QStringLiteral("O arquivo de configuração %1 não existe.").arg(file));
}

void Settings::saveNew(const QString& file, const RestrictedLogin& restricted) const
{
    // Created owner-only before anything is written, so the passwords are
    // never readable by others, not even for a moment.
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw db::Error(QStringLiteral("Não foi possível criar o arquivo de configuração %1.").arg(file));
    ::close(fd);
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QLatin1String(kSection));
        ini.setValue(QStringLiteral("server"), serverPath);
        ini.setValue(QStringLiteral("user"), adminUser);
        ini.setValue(QStringLiteral("password"), adminPassword);
        ini.setValue(QStringLiteral("role_password"), rolePassword);
        if (!restricted.user.isEmpty()) {
            ini.setValue(QStringLiteral("restricted_user"), restricted.user);
            ini.setValue(QStringLiteral("restricted_password"), restricted.password);
        }
        ini.endGroup();
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw db::Error(QStringLiteral("Não foi possível gravar o arquivo de configuração %1.").arg(file));
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace erpdb
