// The plug-in as a host uses it: loaded at run time, its three entry points
// found by name, then load, DBSync, a modeless report, LibExit and unload.

#include "host/R52304_KX81207.h"

#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/QtTestApp.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The library's windows (named F_...) among the top-level widgets.
QStringList topLevelNames(bool visibleOnly)
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName().startsWith(QLatin1String("F_")) && (!visibleOnly || w->isVisible()))
            names << w->objectName();
    }
    names.sort();
    return names;
}

TEST(Plugin, LoadSyncModelessReportExitAndUnload)
{
    testsupport::qtApp();
    QTemporaryDir dir;
    // The deployment settings of an own connection are not needed here;
    // keep the user's own settings file out of the test.
    qputenv("VELTA_SETTINGS", dir.filePath("none.ini").toUtf8());

    erpdb::Handle db(erpdb::openInMemory({"VELTA", erpdb::randomPassword(16), erpdb::randomPassword(29)}));
    VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, db.get()};
    auto host = db::adoptHandle(handle);
    host->execute("insert into velta.velta_session (NAME, C_VALUE, N_VALUE) values ('*BDE*LANGUAGE', '3', 1)", {});

    // Any message box would mean an error reached the user: record and close it.
    QStringList boxes;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->done(0);
        }
    });
    watchdog.start(20);

    void* library = dlopen(VELTA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
    auto report = reinterpret_cast<Ex_F_RTituloPagarGeralFn>(dlsym(library, "Ex_F_RTituloPagarGeral"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));
    ASSERT_TRUE(dbSync && report && libExit);

    // Load step: the five shared windows, hidden.
    const QStringList shared{"F_Erro", "F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                             "F_PesquisaGlobal5Report"};
    EXPECT_EQ(topLevelNames(false), shared);
    EXPECT_TRUE(topLevelNames(true).isEmpty());

    dbSync(0, &handle, 0);
    auto rows = host->execute("select count(*) N from velta.velta_session", {});
    std::vector<db::Variant> row;
    ASSERT_TRUE(rows->fetch(row));
    EXPECT_EQ(row.at(0).toInt32(), 0); // the parameters were consumed

    report(0, 0);
    EXPECT_EQ(topLevelNames(true), QStringList{"F_RTituloPagarGeral"});

    libExit();
    // What the application object still owns: the multi-select lookup and
    // the modeless report.
    EXPECT_EQ(topLevelNames(false), (QStringList{"F_PesquisaGlobal5Report", "F_RTituloPagarGeral"}));

    ASSERT_EQ(dlclose(library), 0) << dlerror();
    EXPECT_EQ(dlopen(VELTA_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded after dlclose";
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "widgets left after unload";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

} // namespace
