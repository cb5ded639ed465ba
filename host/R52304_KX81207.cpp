// The exported entry points, the load step and the unload step.
//
// Every entry point runs the library through one boundary that lets no
// exception reach the host: an error that the library's own handlers did not
// take is shown to the user with the application object's plain error
// display (the host's C code could do nothing with a C++ exception).

#include "R52304_KX81207.h"

#include "Library.h"
#include "Logging.h"

#include "platform/db/Error.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/Settings.h"
#include "platform/ui/Application.h"

#include <QFileInfo>

#include <exception>
#include <memory>

namespace {

// The library's state between the load and the unload step.
std::unique_ptr<host::Library> g_library;

// Where the own connection of Database1 goes: the parameter list's server,
// account and password, opened the way the database opens its sessions.
std::unique_ptr<db::Connection> openOwnConnection(const db::Database& database)
{
    return erpdb::openConnection(database.param(QStringLiteral("SERVER NAME")),
                                 database.param(QStringLiteral("USER NAME")),
                                 database.param(QStringLiteral("PASSWORD")));
}

DeploymentSettings deploymentSettings()
{
    const erpdb::Settings s = erpdb::Settings::load();
    return DeploymentSettings{s.serverPath, s.adminUser, s.adminPassword, s.rolePassword};
}

// The folder of the host's executable, known with or without a QApplication.
QString hostExecutableFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

void reportToHost(const std::exception& error) noexcept
{
    if (g_library)
        g_library->application().showException(error);
    else
        qCCritical(host::lcHost, "R52304_KX81207: %s", error.what());
}

template <class F>
void atBoundary(F&& action) noexcept
{
    try {
        if (!g_library)
            throw db::Error(QStringLiteral("A biblioteca não foi carregada"));
        action(*g_library);
    } catch (const std::exception& e) {
        reportToHost(e);
    } catch (...) {
        reportToHost(db::Error(QStringLiteral("Erro desconhecido")));
    }
}

__attribute__((constructor)) void loadStep() noexcept
{
    try {
        g_library = std::make_unique<host::Library>(deploymentSettings(), openOwnConnection, hostExecutableFolder());
    } catch (const std::exception& e) {
        reportToHost(e);
    } catch (...) {
        qCCritical(host::lcHost, "R52304_KX81207: erro desconhecido ao carregar");
    }
}

__attribute__((destructor)) void unloadStep() noexcept
{
    g_library.reset();
}

} // namespace

extern "C" {

void DBSync(uintptr_t, const VeltaDbHandle* connection, uintptr_t)
{
    atBoundary([connection](host::Library& lib) { lib.DBSync(connection); });
}

void Ex_F_RTituloPagarGeral(uintptr_t, uint8_t modal)
{
    atBoundary([modal](host::Library& lib) { lib.Ex_F_RTituloPagarGeral(modal != 0); });
}

void LibExit(void)
{
    atBoundary([](host::Library& lib) { lib.LibExit(); });
}

} // extern "C"
