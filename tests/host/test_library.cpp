// The library's life as the host drives it: load step, DBSync, report calls,
// LibExit and unload, on an embedded database the test owns as a host would.

#include "host/Library.h"

#include "errors/U_Erro.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "payables/window/U_RTituloPagarGeral.h"
#include "session/U_Datamodule_Library.h"
#include "tests/support/FixedSysdate.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ScriptedConnection.h"

#include <QTemporaryDir>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using ui::testing::FixedClock;
using ui::testing::RecordingMessageBoxes;
using ui::testing::RecordingModalRunner;

using testsupport::FixedSysdate;

class HostLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        auto noOwnConnection = [](const db::Database&) -> std::unique_ptr<db::Connection> {
            throw db::Error(QStringLiteral("ORA-12541: TNS:não há listener"), 12541);
        };
        lib = std::make_unique<host::Library>(DeploymentSettings{}, noOwnConnection, dir.path());
        auto boxes = std::make_unique<RecordingMessageBoxes>();
        messages = boxes.get();
        auto runner = std::make_unique<RecordingModalRunner>();
        modal = runner.get();
        auto c = std::make_unique<FixedClock>(QDateTime::currentDateTime());
        clock = c.get();
        lib->application().setMessageBoxes(std::move(boxes));
        lib->application().setModalRunner(std::move(runner));
        lib->application().setClock(std::move(c));
    }

    void storeSessionRow(const QString& name, const QString& value, double position)
    {
        hostConnection->execute(QStringLiteral("insert into velta.velta_session (NAME, C_VALUE, N_VALUE) values (:n, :c, :v)"),
                                {{"n", db::ParamType::Text, db::Variant::fromString(name)},
                                 {"c", db::ParamType::Text, value.isNull() ? db::Variant::null() : db::Variant::fromString(value)},
                                 {"v", db::ParamType::Float, db::Variant::fromDouble(position)}});
    }
    int sessionRows()
    {
        auto cursor = hostConnection->execute(QStringLiteral("select count(*) N from velta.velta_session"), {});
        std::vector<db::Variant> row;
        cursor->fetch(row);
        return row.at(0).toInt32();
    }

    QTemporaryDir dir;
    erpdb::Handle db{erpdb::openInMemory({QStringLiteral("VELTA"), erpdb::randomPassword(16),
                                          erpdb::randomPassword(29)})};
    VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, db.get()};
    std::unique_ptr<db::Connection> hostConnection = db::adoptHandle(handle);
    std::unique_ptr<host::Library> lib;
    RecordingMessageBoxes* messages = nullptr;
    RecordingModalRunner* modal = nullptr;
    FixedClock* clock = nullptr;
};

TEST_F(HostLibrary, LoadStepMakesTheSharedWindowsHiddenAndTheSessionModule)
{
    for (QWidget* w : std::initializer_list<QWidget*>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                                      F_PesquisaGlobal5Report, F_Erro}) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(lib->application().owns(w));
    }
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_TRUE(lib->application().owns(DataModule_Library));
    EXPECT_FALSE(DataModule_Library->Database1.connected());
    EXPECT_FALSE(lib->application().hasErrorHandler());
    EXPECT_EQ(ui::FormatSettings::process().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(F_Erro->windowTitle(), QStringLiteral("Mensagem"));
}

TEST_F(HostLibrary, DBSyncTakesTheHostParametersAndInstallsTheErrorWindow)
{
    storeSessionRow("*BDE*USER NAME", "VELTA", 2);
    storeSessionRow("*BDE*LANGUAGE", "3", 1);
    lib->DBSync(&handle);

    db::Database& database = DataModule_Library->Database1;
    EXPECT_TRUE(database.isBoundToHost());
    EXPECT_EQ(database.params(), (QStringList{"LANGUAGE=3", "USER NAME=VELTA"}));
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 3);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.language(), QStringLiteral("English"));
    EXPECT_EQ(sessionRows(), 0);
    EXPECT_TRUE(lib->application().hasMainWindow());
    EXPECT_FALSE(lib->application().mainWindow().isVisible());
    EXPECT_TRUE(lib->application().hasErrorHandler());

    // The silent abort still reaches nobody.
    lib->application().run(nullptr, [] { throw ui::Abort(); });
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(HostLibrary, LanguageMissingEmptyOrNoWholeNumberIsPortuguese)
{
    const struct {
        const char* value; // nullptr: no LANGUAGE row
        int language;
    } cases[] = {{nullptr, 1}, {"", 1}, {"abc", 1}, {"2,5", 1}, {"3", 3}, {"2", 2}, {"1", 1}};
    for (const auto& c : cases) {
        DataModule_Library->siLangDispatcher_Main.setActiveLanguage(2);
        if (c.value)
            storeSessionRow("*BDE*LANGUAGE", QString::fromUtf8(c.value), 1);
        lib->DBSync(&handle);
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), c.language) << (c.value ? c.value : "missing");
    }
}

TEST_F(HostLibrary, ASecondDBSyncWithoutNewRowsEmptiesTheParametersAndClosesDatasets)
{
    storeSessionRow("*BDE*LANGUAGE", "3", 1);
    lib->DBSync(&handle);
    db::Query open;
    open.setSqlText("SELECT 1 X FROM DUAL");
    open.open();
    ASSERT_TRUE(open.active());

    lib->DBSync(&handle);
    EXPECT_TRUE(DataModule_Library->Database1.params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1);
    EXPECT_FALSE(open.active());
    EXPECT_TRUE(DataModule_Library->Database1.isBoundToHost());
}

TEST_F(HostLibrary, ModalCallChecksTheClocks)
{
    const QDateTime server(QDate(2024, 3, 5), QTime(10, 17, 23));
    FixedSysdate fixed(*hostConnection, db::toDays(server));
    lib->DBSync(&handle);
    DataModule_Library->Database1.bind(&fixed);

    const struct {
        const char* why;
        qint64 localMinusServerSecs;
        bool opens;
    } cases[] = {
        {"2 h 59 min ahead", 2 * 3600 + 59 * 60, true},
        {"2 h 59 min behind", -(2 * 3600 + 59 * 60), true},
        {"exactly 3 h ahead", 3 * 3600, true},
        {"exactly 3 h behind", -3 * 3600, true},
        {"3 h 01 min ahead", 3 * 3600 + 60, false},
        {"3 h 01 min behind", -(3 * 3600 + 60), false},
    };
    for (const auto& c : cases) {
        clock->set(server.addSecs(c.localMinusServerSecs));
        messages->shown.clear();
        modal->windows.clear();
        const int ownedBefore = lib->application().ownedCount();
        bool ownedWhileShown = false;
        modal->onRun = [&](QWidget& w) {
            ownedWhileShown = lib->application().owns(&w) && F_RTituloPagarGeral == &w;
            return 0;
        };

        lib->Ex_F_RTituloPagarGeral(true);

        if (c.opens) {
            ASSERT_EQ(modal->windows.size(), 1u) << c.why;
            EXPECT_TRUE(ownedWhileShown) << c.why;
            EXPECT_EQ(modal->names.last(), QStringLiteral("F_RTituloPagarGeral"));
            EXPECT_TRUE(messages->shown.empty()) << c.why;
        } else {
            EXPECT_TRUE(modal->windows.empty()) << c.why;
            ASSERT_EQ(messages->shown.size(), 1u) << c.why;
            EXPECT_EQ(messages->shown[0].icon, ui::MessageBoxes::Icon::Warning);
            EXPECT_EQ(messages->shown[0].text,
                      QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        }
        // Either way the window is freed before the call returns.
        EXPECT_EQ(F_RTituloPagarGeral, nullptr) << c.why;
        EXPECT_EQ(lib->application().ownedCount(), ownedBefore) << c.why;
    }
    DataModule_Library->Database1.unbind();
}

TEST_F(HostLibrary, ModelessCallsNeverCheckAndEachMakesAWindow)
{
    const QDateTime server(QDate(2024, 3, 5), QTime(10, 17, 23));
    FixedSysdate fixed(*hostConnection, db::toDays(server));
    lib->DBSync(&handle);
    DataModule_Library->Database1.bind(&fixed);
    clock->set(server.addDays(1));

    lib->Ex_F_RTituloPagarGeral(false);
    QPointer<TF_RTituloPagarGeral> first = F_RTituloPagarGeral.data();
    lib->Ex_F_RTituloPagarGeral(false);
    QPointer<TF_RTituloPagarGeral> second = F_RTituloPagarGeral.data();

    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Relatório Títulos Pagar Geral"));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(modal->windows.empty());

    // Closing hides; the window stays with the application object.
    first->close();
    EXPECT_TRUE(first);
    EXPECT_TRUE(lib->application().owns(first));
    DataModule_Library->Database1.unbind();
}

TEST_F(HostLibrary, WithoutAWorkingConnectionEvenAModelessCallFailsAndItsWindowStaysUnshown)
{
    // No DBSync: the first query tries an own connection, which fails here.
    EXPECT_THROW(lib->Ex_F_RTituloPagarGeral(false), db::Error);
    ASSERT_NE(F_RTituloPagarGeral, nullptr);
    EXPECT_FALSE(F_RTituloPagarGeral->isVisible());
    EXPECT_TRUE(lib->application().owns(F_RTituloPagarGeral));
    EXPECT_TRUE(modal->windows.empty());
}

TEST_F(HostLibrary, LibExitFreesAllButTheMultiSelectLookupInOrder)
{
    lib->DBSync(&handle);
    QStringList freed;
    bool referenceEmptiedFirst = true;
    const auto watch = [&](QObject* o, auto& reference) {
        QObject::connect(o, &QObject::destroyed, [&freed, &referenceEmptiedFirst, ref = &reference, name = o->objectName()] {
            freed << name;
            referenceEmptiedFirst = referenceEmptiedFirst && ref->isNull();
        });
    };
    watch(F_PesquisaGlobal, F_PesquisaGlobal);
    watch(F_PesquisaGlobal2, F_PesquisaGlobal2);
    watch(F_PesquisaGlobal5, F_PesquisaGlobal5);
    watch(F_Erro, F_Erro);
    watch(DataModule_Library, DataModule_Library);

    lib->LibExit();
    EXPECT_EQ(freed, (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_Erro",
                                  "DataModule_Library"}));
    EXPECT_TRUE(referenceEmptiedFirst);
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(db::Database::find("Data_Base"), nullptr);

    // The host's connection was only let go: it still works.
    EXPECT_EQ(sessionRows(), 0);

    // An error after LibExit still reaches the user.
    lib->application().run(nullptr, [] { throw std::runtime_error("depois do LibExit"); });
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("depois do LibExit"));

    // The unload step releases what is left.
    lib.reset();
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
}

TEST_F(HostLibrary, UnloadReleasesModelessWindows)
{
    const QDateTime server(QDate(2024, 3, 5), QTime(10, 17, 23));
    FixedSysdate fixed(*hostConnection, db::toDays(server));
    lib->DBSync(&handle);
    DataModule_Library->Database1.bind(&fixed);
    lib->Ex_F_RTituloPagarGeral(false);
    QPointer<TF_RTituloPagarGeral> window = F_RTituloPagarGeral.data();
    DataModule_Library->Database1.unbind();
    lib->LibExit();
    ASSERT_TRUE(window);
    lib.reset();
    EXPECT_TRUE(window.isNull());
}

TEST(ParameterLines, TheTrailingLineBreakMakesNoLine)
{
    EXPECT_EQ(host::parameterLines("A=1\nB=\n"), (QStringList{"A=1", "B="}));
    EXPECT_EQ(host::parameterLines(""), QStringList{});
    EXPECT_EQ(host::parameterLines("A=1\n\nB=2\n"), (QStringList{"A=1", "", "B=2"}));
}

} // namespace
