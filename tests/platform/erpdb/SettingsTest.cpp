#include "platform/db/Error.h"
#include "platform/erpdb/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    ~EnvGuard()
    {
        for (const auto& [name, old, was] : saved_) {
            if (was)
                qputenv(name.constData(), old);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char* name, const QByteArray& value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char* name)
    {
        saved_.push_back({QByteArray(name), qgetenv(name), qEnvironmentVariableIsSet(name)});
    }
    struct Saved {
        QByteArray name;
        QByteArray old;
        bool was;
    };
    std::vector<Saved> saved_;
};

void clearOverrides(EnvGuard& env)
{
    for (const char* name : {"VELTA_SERVER", "VELTA_USER", "VELTA_PASSWORD", "VELTA_ROLE_PASSWORD", "VELTA_SETTINGS",
                             "VELTA_RESTRICTED_PASSWORD"})
        env.unset(name);
}

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QTextStream(&f) << text;
}

TEST(Settings, ReadsTheFileAndTheEnvironmentWins)
{
    EnvGuard env;
    clearOverrides(env);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("velta.ini"));
    writeFile(file, QStringLiteral("[database]\nserver=/srv/velta\nuser=VELTA\npassword=um\nrole_password=dois\n"));

    erpdb::Settings s = erpdb::Settings::load(file);
    EXPECT_EQ(s.serverPath, QStringLiteral("/srv/velta"));
    EXPECT_EQ(s.adminUser, QStringLiteral("VELTA"));
    EXPECT_EQ(s.adminPassword, QStringLiteral("um"));
    EXPECT_EQ(s.rolePassword, QStringLiteral("dois"));

    env.set("VELTA_PASSWORD", "tres");
    env.set("VELTA_SERVER", "/outro");
    s = erpdb::Settings::load(file);
    EXPECT_EQ(s.adminPassword, QStringLiteral("tres"));
    EXPECT_EQ(s.serverPath, QStringLiteral("/outro"));
    EXPECT_EQ(s.rolePassword, QStringLiteral("dois")) << "keys not overridden keep the file's value";

    s = erpdb::Settings::load(tmp.filePath(QStringLiteral("nao-existe.ini")));
    EXPECT_EQ(s.adminPassword, QStringLiteral("tres"));
    EXPECT_TRUE(s.adminUser.isEmpty()) << "a missing file reads as empty";
}

TEST(Settings, AnAccountMissingWithItsFileNamesTheFile)
{
    EnvGuard env;
    clearOverrides(env);
    QTemporaryDir tmp;
    const QString missing = tmp.filePath(QStringLiteral("nao-existe.ini"));
    try {
        erpdb::Settings::load(missing).requireAccount(missing);
        ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo de configuração %1 não existe.").arg(missing));
    }
    // The environment gives the whole account: the file is not needed.
    env.set("VELTA_USER", "VELTA");
    env.set("VELTA_PASSWORD", "um");
    EXPECT_NO_THROW(erpdb::Settings::load(missing).requireAccount(missing));
    // A file that was read: a missing password is the logon's to refuse.
    env.unset("VELTA_PASSWORD");
    const QString file = tmp.filePath(QStringLiteral("velta.ini"));
    writeFile(file, QStringLiteral("[database]\nuser=VELTA\n"));
    EXPECT_NO_THROW(erpdb::Settings::load(file).requireAccount(file));
}

TEST(Settings, DefaultFile)
{
    EnvGuard env;
    clearOverrides(env);
    env.set("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(erpdb::Settings::defaultFile(), QStringLiteral("/tmp/cfg/velta/velta.ini"));
    env.set("VELTA_SETTINGS", "/etc/velta.ini");
    EXPECT_EQ(erpdb::Settings::defaultFile(), QStringLiteral("/etc/velta.ini"));
}

TEST(Settings, SaveNewIsOwnerOnlyAndReadsBack)
{
    EnvGuard env;
    clearOverrides(env);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("velta.ini"));
    const erpdb::Settings written{QStringLiteral("/srv/a, b"), QStringLiteral("VELTA"), QStringLiteral("p=1;x"),
                                  QStringLiteral("ABC123")};
    written.saveNew(file);
    const QFileDevice::Permissions perms = QFile::permissions(file);
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner) && perms.testFlag(QFileDevice::WriteOwner));
    EXPECT_EQ(perms.toInt() & 0x0077, 0) << "nothing for group or others";

    const erpdb::Settings read = erpdb::Settings::load(file);
    EXPECT_EQ(read.serverPath, written.serverPath) << "a comma does not split the path";
    EXPECT_EQ(read.adminPassword, written.adminPassword);
    EXPECT_EQ(read.rolePassword, written.rolePassword);

    EXPECT_THROW(written.saveNew(file), db::Error) << "an existing file is never overwritten";
}

TEST(Settings, TheRestrictedLoginSitsBesideTheAdmins)
{
    EnvGuard env;
    clearOverrides(env);
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("velta.ini"));
    const erpdb::Settings admin{QStringLiteral("/srv/a"), QStringLiteral("VELTA"), QStringLiteral("um"), QStringLiteral("dois")};
    admin.saveNew(file, {QStringLiteral("FINANCEIRO"), QStringLiteral("tres;=4")});
    EXPECT_EQ(QFile::permissions(file).toInt() & 0x0077, 0);

    erpdb::RestrictedLogin read = erpdb::RestrictedLogin::load(file);
    EXPECT_EQ(read.user, QStringLiteral("FINANCEIRO"));
    EXPECT_EQ(read.password, QStringLiteral("tres;=4"));
    EXPECT_EQ(erpdb::Settings::load(file).adminPassword, QStringLiteral("um")) << "the admin's keys stay apart";

    env.set("VELTA_RESTRICTED_PASSWORD", "cinco");
    EXPECT_EQ(erpdb::RestrictedLogin::load(file).password, QStringLiteral("cinco"));

    const QString plain = tmp.filePath(QStringLiteral("sem-restrito.ini"));
    admin.saveNew(plain);
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("restricted")) << "no restricted account, no keys";
}

} // namespace
