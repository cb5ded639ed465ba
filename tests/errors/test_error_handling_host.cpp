// Errors as the host's session meets them: after DBSync, an error that a
// window's handler lets out reaches the error window with the text the
// database has for it.

#include "host/Library.h"

#include "errors/U_Erro.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/QtTestApp.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class HostErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        auto noOwnConnection = [](const db::Database&) -> std::unique_ptr<db::Connection> {
            throw db::Error(QStringLiteral("ORA-12541: TNS:não há listener"), 12541);
        };
        lib = std::make_unique<host::Library>(DeploymentSettings{}, noOwnConnection, dir.path());
        auto boxes = std::make_unique<ui::testing::RecordingMessageBoxes>();
        messages = boxes.get();
        auto runner = std::make_unique<ui::testing::RecordingModalRunner>();
        modal = runner.get();
        lib->application().setMessageBoxes(std::move(boxes));
        lib->application().setModalRunner(std::move(runner));
        modal->onRun = [this](QWidget& shown) {
            if (auto* erro = qobject_cast<TF_Erro*>(&shown))
                shownTexts << erro->Memo1->toPlainText();
            return 0;
        };
        lib->DBSync(&handle);
    }

    QTemporaryDir dir;
    erpdb::Handle db{erpdb::openInMemory({QStringLiteral("VELTA"), erpdb::randomPassword(16),
                                          erpdb::randomPassword(29)})};
    VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, db.get()};
    std::unique_ptr<host::Library> lib;
    ui::testing::RecordingMessageBoxes* messages = nullptr;
    ui::testing::RecordingModalRunner* modal = nullptr;
    QStringList shownTexts;
};

TEST_F(HostErrors, ADatabaseErrorInAWindowHandlerArrivesTranslated)
{
    // A branch line that is no number, compared with a company code: the
    // database refuses it with ORA-01722.
    QString raised;
    lib->application().run(nullptr, [&raised] {
        db::Query q;
        q.addSql(QStringLiteral("select RAZAO_SOCIAL from VELTA_FIS.EMPRESA where CODIGO_EMPRESA = :filial"));
        q.paramByName(QStringLiteral("filial")).setAsString(QStringLiteral("1;2x"));
        try {
            q.open();
        } catch (const db::Error& e) {
            raised = e.message();
            throw;
        }
    });

    EXPECT_TRUE(raised.startsWith(QStringLiteral("ORA-01722"))) << raised.toStdString();
    EXPECT_EQ(modal->names, QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(shownTexts, QStringList{QStringLiteral(
                              "Um valor informado não é um número válido. Verifique as informações e tente novamente.")});
    EXPECT_EQ(F_Erro->sMensagemTecnica, raised);
    EXPECT_TRUE(messages->shown.empty());
}

} // namespace
