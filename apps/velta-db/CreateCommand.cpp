#include "Commands.h"

#include "apps/common/CommandLine.h"
#include "apps/common/Console.h"
#include "apps/common/NewDatabase.h"

#include "platform/db/Error.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/DemoData.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/Settings.h"
#include "platform/erpdb/server/ServerDatabase.h"

#include <QDir>
#include <QFileInfo>


namespace {

constexpr int kRolePasswordLength = 29;
constexpr int kAdminPasswordLength = 20;
constexpr int kRestrictedPasswordLength = 20;

void fail(const QString& message)
{
    apps::tell(QStringLiteral("velta-db"), message);
}

// The accounts of the new database: from the environment when given there,
// else generated. `generated` tells whether a password must be written down.
erpdb::NewDatabase chooseAccounts(bool& generated)
{
    const erpdb::Settings env = erpdb::Settings::load(QString());
    erpdb::NewDatabase accounts;
    accounts.adminUser = env.adminUser.isEmpty() ? QStringLiteral("VELTA") : env.adminUser.toUpper();
    accounts.adminPassword = env.adminPassword;
    accounts.rolePassword = env.rolePassword;
    generated = false;
    if (accounts.adminPassword.isEmpty()) {
        accounts.adminPassword = erpdb::randomPassword(kAdminPasswordLength);
        generated = true;
    }
    if (accounts.rolePassword.isEmpty()) {
        accounts.rolePassword = erpdb::randomPassword(kRolePasswordLength);
        generated = true;
    }
    // A demo database: its accounts are logged on to by every run.
    accounts.hashCost = erpdb::HashCost::Demo;
    return accounts;
}

// The password of the demo's restricted account: from the environment when
// given there, else generated (and then written down).
QString chooseRestrictedPassword(bool& generated)
{
    QString password = erpdb::RestrictedLogin::load(QString()).password;
    if (password.isEmpty()) {
        password = erpdb::randomPassword(kRestrictedPasswordLength);
        generated = true;
    }
    return password;
}

// velta-db create --server URI [--titles N] [DIR]: the ERP's objects and the
// demo data on a PostgreSQL server. The settings of a deployment on it
// (server=URI, the accounts) go to DIR/velta.ini, or to the default settings
// file without DIR, when passwords were generated.
int createOnServer(const QString& address, int titles, const QStringList& positional)
{
    if (positional.size() > 1) {
        fail(QStringLiteral("argumento inesperado: %1").arg(positional[1]));
        return 2;
    }
    bool generated = false;
    erpdb::server::NewServerDatabase target;
    target.address = address;
    target.accounts = chooseAccounts(generated);
    target.restrictedPassword = chooseRestrictedPassword(generated);
    target.demo.titles = titles;
    target.demo.adminUser = target.accounts.adminUser;
    target.demo.restrictedPassword = target.restrictedPassword;
    const QString settingsFile = positional.isEmpty()
        ? erpdb::Settings::defaultFile()
        : QDir(QFileInfo(positional[0]).absoluteFilePath()).filePath(QStringLiteral("velta.ini"));
    if (generated && QFileInfo::exists(settingsFile)) {
        fail(QStringLiteral("o arquivo %1 já existe").arg(settingsFile));
        return 1;
    }
    try {
        erpdb::server::create(target, erpdb::server::dialectRuntimeSql());
        if (generated) {
            QDir().mkpath(QFileInfo(settingsFile).absolutePath());
            const erpdb::RestrictedLogin restricted{QLatin1String(erpdb::kRestrictedUser), target.restrictedPassword};
            erpdb::Settings{address, target.accounts.adminUser, target.accounts.adminPassword,
                            target.accounts.rolePassword}
                .saveNew(settingsFile, restricted);
        }
    } catch (const db::Error& e) {
        fail(e.message());
        return 1;
    }
    apps::printOut(QStringLiteral("Banco de dados criado no servidor com %1 títulos.\n").arg(titles));
    if (generated)
        apps::printOut(QStringLiteral("Contas gravadas em %1 (somente o dono lê).\n").arg(settingsFile));
    return apps::standardOutputWritten(QStringLiteral("velta-db")) ? 0 : 1;
}

} // namespace

int runCreate(const QStringList& args)
{
    apps::CommandLine line({{{QStringLiteral("titles")}, QStringLiteral("N"),
                             QStringLiteral("títulos a pagar do banco de demonstração (padrão 1000)")},
                            {{QStringLiteral("server")}, QStringLiteral("URI"),
                             QStringLiteral("cria o banco no servidor PostgreSQL do endereço URI")}});
    if (!line.parse(args, QStringLiteral("argumento inesperado: %1"))) {
        fail(line.error());
        return 2;
    }
    if (line.answerHelpOrVersion(QStringLiteral("velta-db"), veltaDbUsage()))
        return 0;
    int titles = 1000;
    if (line.isSet(QStringLiteral("titles"))) {
        bool ok = false;
        titles = line.value(QStringLiteral("titles")).toInt(&ok);
        if (!ok || titles < 0) {
            fail(QStringLiteral("--titles espera um número inteiro não negativo"));
            return 2;
        }
    }
    const QStringList positional = line.positional();
    if (line.isSet(QStringLiteral("server")))
        return createOnServer(line.value(QStringLiteral("server")), titles, positional);
    if (positional.isEmpty()) {
        fail(QStringLiteral("informe a pasta do banco de dados"));
        return 2;
    }
    if (positional.size() > 1) {
        fail(QStringLiteral("argumento inesperado: %1").arg(positional[1]));
        return 2;
    }
    QString dir = positional[0];
    dir = QFileInfo(dir).absoluteFilePath();
    if (erpdb::holdsDatabase(dir)) {
        fail(QStringLiteral("a pasta %1 já contém um banco de dados").arg(dir));
        return 1;
    }
    bool generated = false;
    const erpdb::NewDatabase accounts = chooseAccounts(generated);
    const erpdb::RestrictedLogin restricted{QLatin1String(erpdb::kRestrictedUser), chooseRestrictedPassword(generated)};
    const QString settingsFile = QDir(dir).filePath(QStringLiteral("velta.ini"));
    if (generated && QFileInfo::exists(settingsFile)) {
        fail(QStringLiteral("o arquivo %1 já existe").arg(settingsFile));
        return 1;
    }

    if (erpdb::openToOthers(dir))
        fail(QStringLiteral("aviso: outros usuários têm acesso à pasta %1; deixe-a só para o dono (chmod 700)")
                 .arg(dir));

    try {
        erpdb::DemoOptions options;
        options.titles = titles;
        options.adminUser = accounts.adminUser;
        options.restrictedPassword = restricted.password;
        createDatabaseInPlace(dir, [&](const QString& building) {
            erpdb::create(building, accounts, [&](sqlite3* db) { erpdb::generateDemoData(db, options); });
            if (generated)
                erpdb::Settings{dir, accounts.adminUser, accounts.adminPassword, accounts.rolePassword}.saveNew(
                    QDir(building).filePath(QStringLiteral("velta.ini")), restricted);
        });
    } catch (const db::Error& e) {
        fail(e.message());
        return 1;
    }
    apps::printOut(QStringLiteral("Banco de dados criado em %1 com %2 títulos.\n").arg(dir).arg(titles));
    if (generated)
        apps::printOut(QStringLiteral("Contas gravadas em %1 (somente o dono lê).\n").arg(settingsFile));
    return apps::standardOutputWritten(QStringLiteral("velta-db")) ? 0 : 1;
}
