#pragma once

// What the lookup tests share: the Qt application, an application object
// whose message boxes and modal runs the test answers, and a small embedded
// ERP database on the alias "Data_Base" with banks and suppliers of our own.

#include "platform/db/Database.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingApplication.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTableView>
#include <QTest>

#include <functional>

namespace lookuptest {

// Banks: five names hold "ban" in some letter case, one of them accented;
// "Bânestes" does not (Â is not A).
inline constexpr const char* kRows = R"sql(
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil S.A.');
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (21, 'Bânestes');
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (41, 'Banrisul');
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (104, 'Caixa Econômica Federal');
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco');
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú Unibanco');
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (422, 'Banco Safra');
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (745, 'Citibank');
INSERT INTO VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ID_ENTIDADE)
  VALUES (10, 'Abc Comércio Ltda', 'ABC', '11111111000191', 1);
INSERT INTO VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ID_ENTIDADE)
  VALUES (20, 'Xabc Serviços S.A.', 'XABC', '22222222000191', 2);
INSERT INTO VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ID_ENTIDADE)
  VALUES (30, 'Sem Fantasia ME', NULL, '33333333000191', 3);
INSERT INTO VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, ID_ENTIDADE)
  VALUES (40, 'Delta Transportes', 'DELTA ABC', '44444444000191', 4);
)sql";

class LookupTest : public ::testing::Test, protected testsupport::RecordingApplication {
protected:
    LookupTest()
    {
        // Errors that reach the application's handling, as the error window
        // would receive them.
        app.setErrorHandler([this](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        erpdb::execScript(db.get(), kRows);
        database.bind(&handle);
    }

    // Acts as the user while the dialog is "modal": shows it (which runs its
    // show handler), runs `asUser` and lets queued work run.
    void whileOpen(const std::function<void(QWidget&)>& asUser)
    {
        modal->onRun = [asUser](QWidget& window) {
            window.show();
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            if (window.isVisible())
                asUser(window);
            QCoreApplication::processEvents();
            return 0;
        };
    }

    // The texts of column `column` of the grid, row by row.
    static QStringList columnTexts(const QTableView& grid, int column)
    {
        QStringList texts;
        const QAbstractItemModel& m = *grid.model();
        for (int row = 0; row < m.rowCount(); ++row)
            texts << m.index(row, column).data().toString();
        return texts;
    }

    QStringList errors;
    erpdb::Handle db{erpdb::openInMemory({QStringLiteral("VELTA"), erpdb::randomPassword(16),
                                          erpdb::randomPassword(29)})};
    VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, db.get()};
    db::Database database{QStringLiteral("Data_Base")};
};

} // namespace lookuptest
