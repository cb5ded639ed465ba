#include "Library.h"

#include "ClockCheck.h"

#include "errors/U_Erro.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/TextConversions.h"
#include "payables/window/U_RTituloPagarGeral.h"
#include "services/Contracts.h"
#include "session/U_VELTA.h"

#include <QApplication>

namespace host {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int g_argc = 1;
char g_argv0[] = "R52304_KX81207";
char* g_argv[] = {g_argv0, nullptr};

// Takes an object out of its global reference, then frees it.
template <class T>
void freeGlobal(ui::Application& app, QPointer<T>& reference)
{
    T* object = reference.data();
    reference = nullptr;
    app.release(object);
}

} // namespace

QStringList parameterLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Library::Library(const DeploymentSettings& settings, db::Database::Opener opener, const QString& hostFolder)
    : contracts_(std::make_unique<services::Contracts>(soapRuntime_))
{
    if (!QCoreApplication::instance())
        ownQtApp_ = std::make_unique<QApplication>(g_argc, g_argv);
    app_ = std::make_unique<ui::Application>();

    // The order of creation is the order in which LibExit frees them.
    F_PesquisaGlobal = app_->create<TF_PesquisaGlobal>();
    F_PesquisaGlobal2 = app_->create<TF_PesquisaGlobal2>();
    F_PesquisaGlobal5 = app_->create<TF_PesquisaGlobal5>();
    F_PesquisaGlobal5Report = app_->create<TF_PesquisaGlobal5Report>();
    F_Erro = app_->create<TF_Erro>();
    DataModule_Library = app_->adopt(std::make_unique<TDataModule_Library>(settings, std::move(opener), hostFolder));

    ui::FormatSettings::process().shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

Library::~Library()
{
    if (!QCoreApplication::instance()) {
        // The host destroyed its QApplication before unloading us: widgets
        // can no longer be deleted safely, so they are left to the process.
        (void)app_.release();
        return;
    }
    app_.reset();
    ownQtApp_.reset();
}

void Library::DBSync(const VeltaDbHandle* connection)
{
    app_->mainWindow();
    ui::Application* app = app_.get();
    app_->setErrorHandler([app](QObject* sender, const std::exception& error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
        else
            app->showException(error); // after LibExit
    });

    if (!DataModule_Library)
        throw db::Error(QStringLiteral("O módulo de sessão já foi liberado (LibExit)"));
    db::Database& database = DataModule_Library->Database1;
    database.closeDatasets();
    database.unbind();
    database.bind(connection);
    const QString params = LeParametrosSessao();
    database.unbind();
    database.setParams(parameterLines(params));
    database.bind(connection);

    const int language = ui::textToInt(database.param(QStringLiteral("LANGUAGE"))).value_or(1);
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(language);
}

void Library::Ex_F_RTituloPagarGeral(bool modal)
{
    auto* window = app_->create<TF_RTituloPagarGeral>();
    F_RTituloPagarGeral = window;

    // Both readings in both modes: a broken connection fails a modeless call
    // too, leaving the window unshown with the application object.
    const double server = DataHoraServidor();
    const double local = db::toDays(app_->clock().now());

    if (!modal) {
        window->show();
        return;
    }

    struct ReleaseOnExit {
        ui::Application& app;
        QWidget* window;
        ~ReleaseOnExit() { app.release(window); }
    } release{*app_, window};

    if (clocksDisagree(server, local))
        app_->messages().warning(clockMessage());
    else
        app_->modal().runModal(*window);
}

void Library::LibExit()
{
    freeGlobal(*app_, F_PesquisaGlobal);
    freeGlobal(*app_, F_PesquisaGlobal2);
    freeGlobal(*app_, F_PesquisaGlobal5);
    freeGlobal(*app_, F_Erro);
    freeGlobal(*app_, DataModule_Library);
}

} // namespace host
