#pragma once

#include "platform/soap/Runtime.h"
#include "session/U_Datamodule_Library.h"

#include <QString>

#include <memory>

class QApplication;
struct VeltaDbHandle;

namespace ui {
class Application;
}

namespace services {
class Contracts;
}

namespace host {

// The library's life between load and unload: the load step is the
// constructor, the unload step the destructor, and the three entry points
// are the methods of the same names. Errors leave the methods as exceptions;
// the exported functions keep them from reaching the host.
class Library {
public:
    // The load step. Uses the running QApplication, or makes one when there
    // is none.
    Library(const DeploymentSettings& settings, db::Database::Opener opener, const QString& hostFolder);
    // The unload step: releases the application object with everything it
    // still owns.
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    void DBSync(const VeltaDbHandle* connection);
    void Ex_F_RTituloPagarGeral(bool modal);
    void LibExit();

    ui::Application& application() { return *app_; }
    // The web-service contracts registered at load.
    const soap::Runtime& soapRuntime() const { return soapRuntime_; }
    const services::Contracts& contracts() const { return *contracts_; }

    static QString clockMessage()
    {
        return QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
    }

private:
    // Registered before the load step proper and released after everything
    // else, as the contract units' own initialisation and finalisation.
    soap::Runtime soapRuntime_;
    std::unique_ptr<services::Contracts> contracts_;
    std::unique_ptr<QApplication> ownQtApp_; // only when the host has none
    std::unique_ptr<ui::Application> app_;
};

// The connection parameters of the session table as a parameter list: one
// line per parameter, the trailing line break not making an empty line.
QStringList parameterLines(const QString& text);

} // namespace host
