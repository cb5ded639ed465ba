// velta-host: a small host program that drives the report plug-in the way the
// ERP's own host does. It opens (on first use: creates) the embedded demo
// database, or logs on to a server when --db names one, prepares its session as the ERP's host does (role, formats,
// current company), stores the connection parameters in the session table,
// loads the plug-in, calls DBSync, the report (modal, or
// modeless with --modeless) and LibExit, and unloads it.

#include "HostConnection.h"
#include "HostOptions.h"
#include "PluginLoader.h"

#include "apps/common/CommandLine.h"
#include "apps/common/Console.h"
#include "apps/common/DatabaseAddress.h"
#include "apps/common/Logging.h"
#include "apps/common/NewDatabase.h"
#include "host/R52304_KX81207.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/DemoData.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/Settings.h"
#include "platform/files/OutputFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace {

void say(const QString& text)
{
    apps::tell(QStringLiteral("velta-host"), text);
}

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QString defaultDatabaseDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("velta/db"));
}

// The deployment's settings for `dir`: the settings file beside the database
// when there is one (the plug-in reads the same file), else the user's.
erpdb::Settings settingsFor(const QString& dir)
{
    const QString beside = QDir(dir).filePath(QStringLiteral("velta.ini"));
    if (!qEnvironmentVariableIsSet("VELTA_SETTINGS") && QFileInfo::exists(beside))
        qputenv("VELTA_SETTINGS", QFile::encodeName(beside));
    return erpdb::Settings::load();
}

// Makes the demo database, with the accounts of the environment or new
// random ones written to DIR/velta.ini (readable by its owner only).
void createDemoDatabase(const QString& dir, int titles)
{
    const erpdb::Settings env = erpdb::Settings::load(QString());
    erpdb::NewDatabase accounts{env.adminUser.isEmpty() ? QStringLiteral("VELTA") : env.adminUser.toUpper(),
                                env.adminPassword, env.rolePassword};
    const bool generated = accounts.adminPassword.isEmpty() || accounts.rolePassword.isEmpty();
    if (accounts.adminPassword.isEmpty())
        accounts.adminPassword = erpdb::randomPassword(20);
    if (accounts.rolePassword.isEmpty())
        accounts.rolePassword = erpdb::randomPassword(29);

    say(QStringLiteral("criando o banco de demonstração em %1 (%2 títulos)...").arg(dir).arg(titles));
    if (erpdb::openToOthers(dir))
        say(QStringLiteral("aviso: outros usuários têm acesso à pasta %1; deixe-a só para o dono (chmod 700)").arg(dir));
    erpdb::DemoOptions demo;
    demo.titles = titles;
    demo.adminUser = accounts.adminUser;
    createDatabaseInPlace(dir, [&](const QString& building) {
        erpdb::create(building, accounts, [&](sqlite3* db) { erpdb::generateDemoData(db, demo); });
        if (generated)
            erpdb::Settings{dir, accounts.adminUser, accounts.adminPassword, accounts.rolePassword}.saveNew(
                QDir(building).filePath(QStringLiteral("velta.ini")));
    });
}

// The host's own session, whose native handle the plug-in borrows.
struct HostLogon {
    erpdb::Settings settings;
    erpdb::Handle embedded;                  // a folder's database
    std::unique_ptr<db::Connection> server;  // a server's session
    VeltaDbHandle handle{sizeof(VeltaDbHandle), nullptr, nullptr};
};

// The embedded database in `dir`, made with demo data on first use.
HostLogon logOnToFolder(const QString& folder, const HostOptions& options)
{
    const QString dir = QFileInfo(folder).absoluteFilePath();
    if (!erpdb::holdsDatabase(dir))
        createDemoDatabase(dir, options.titles);
    qCDebug(apps::lcApp, "database in %s", qUtf8Printable(dir));
    HostLogon logon;
    logon.settings = settingsFor(dir);
    logon.settings.requireAccount(erpdb::Settings::defaultFile());
    logon.embedded.reset(erpdb::open(dir, logon.settings.adminUser, logon.settings.adminPassword));
    logon.handle.driver = VELTA_DB_DRIVER_EMBEDDED;
    logon.handle.connection = logon.embedded.get();
    return logon;
}

// A database on a server (`velta-db create --server`), with the accounts of
// the settings file; nothing is created there.
HostLogon logOnToServer(const QString& address)
{
    HostLogon logon;
    logon.settings = erpdb::Settings::load();
    logon.settings.requireAccount(erpdb::Settings::defaultFile());
    logon.server = erpdb::openConnection(address, logon.settings.adminUser, logon.settings.adminPassword);
    logon.handle.driver = VELTA_DB_DRIVER_SERVER;
    logon.handle.connection = db::postgres::nativeHandle(*logon.server);
    return logon;
}

QWidget* reportWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == QLatin1String("F_RTituloPagarGeral"))
            return w;
    }
    return nullptr;
}

// Saves a picture of the screen (or of the report window, where the platform
// has no screen to grab) once the window is up, then closes the window.
// `failed` tells main that the picture could not be written.
void scheduleScreenshot(const QString& file, QObject* context, bool& failed)
{
    QTimer::singleShot(1500, context, [file, &failed] {
        QWidget* window = reportWindow();
        QPixmap picture;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            picture = screen->grabWindow(0);
        if (picture.isNull() && window)
            picture = window->grab();
        try {
            if (picture.isNull())
                throw files::WriteError(QStringLiteral("não há imagem da tela nem da janela para gravar em %1").arg(file));
            files::OutputFile out(file);
            if (!picture.save(&out.device(), "PNG")) {
                out.check();
                throw files::WriteError(QStringLiteral("não foi possível gravar a imagem PNG em %1").arg(file));
            }
            out.commit();
            say(QStringLiteral("imagem gravada em %1").arg(file));
        } catch (const files::WriteError& e) {
            say(e.message());
            failed = true;
        }
        if (window)
            window->close();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    HostOptions options;
    QString error;
    if (!parseHostOptions(arguments, options, error)) {
        say(error);
        apps::printErr(HostOptions::usage());
        return 2;
    }
    if (options.help) {
        apps::printOut(HostOptions::usage());
        return 0;
    }
    if (options.version) {
        apps::printOut(apps::versionLine(QStringLiteral("velta-host")) + QLatin1Char('\n'));
        return 0;
    }
    if (!hasDisplay()) {
        // Without a display Qt would abort; say how to run instead.
        say(QStringLiteral("não há display. Rode sob o Xvfb:\n  xvfb-run -a %1\n"
                           "ou sem janela na tela: QT_QPA_PLATFORM=offscreen %1 --screenshot relatorio.png")
                .arg(arguments.join(QLatin1Char(' '))));
        return 2;
    }

    QApplication app(argc, argv);
    QString dir = options.databaseDir;
    bool screenshotFailed = false;
    try {
        // A picture that could not be kept is known before the work starts.
        if (!options.screenshot.isEmpty())
            files::OutputFile::checkTarget(options.screenshot);
        if (dir.isEmpty())
            dir = erpdb::Settings::load().serverPath;
        if (dir.isEmpty())
            dir = defaultDatabaseDir();
        HostLogon logon = db::postgres::isServerAddress(dir) ? logOnToServer(dir) : logOnToFolder(dir, options);
        prepareForLibrary(logon.handle, databaseShown(dir), logon.settings, options);

        const QString pluginPath = options.libraryPath.isEmpty() ? defaultPluginPath() : options.libraryPath;
        PluginLoader plugin(pluginPath);
        qCDebug(apps::lcApp, "plug-in loaded from %s", qUtf8Printable(pluginPath));
        plugin.entries().dbSync(0, &logon.handle, 0);
        if (!options.screenshot.isEmpty())
            scheduleScreenshot(options.screenshot, &app, screenshotFailed);
        plugin.entries().report(0, options.modeless ? 0 : 1);
        if (options.modeless && reportWindow())
            app.exec(); // until the user closes the last window
        plugin.entries().libExit();
        plugin.unload(); // before the connection and the QApplication go
    } catch (const std::exception& e) {
        say(QString::fromUtf8(e.what()));
        return 1;
    }
    return screenshotFailed ? 1 : 0;
}
