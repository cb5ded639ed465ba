#pragma once

// What the filter window tests share: the Qt application and an application
// object whose message boxes and modal runs the test answers, the lookup
// dialog the window opens, and a small embedded ERP database on the alias
// "Data_Base":
//   companies 1 "Matriz Alfa Ltda" and 2 "Filial Beta S.A." (the user's; 2 is
//     the session's current company) and 3 "Gama Indústria" (not the user's);
//   banks 1 and 237; species DUP and NF (the user's) and BOL (not); index 2
//     "DOLAR" besides 1 "REAL";
//   suppliers 10 (a parent company, naming itself), 11 (its branch) and 20
//     (no group);
//   one approved title of supplier 10, company 1, local company 2, issued
//     01/03/2024 and due 10/03/2024, nothing paid.

#include "lookup/C_PesquisaGlobal5.h"
#include "payables/window/U_RTituloPagarGeral.h"
#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingApplication.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace filterwindowtest {

inline QString fixtureRows()
{
    return QStringLiteral(R"sql(
INSERT INTO VELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Matriz Alfa Ltda', '11222333000181');
INSERT INTO VELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'Filial Beta S.A.', '11222333000262');
INSERT INTO VELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (3, 'Gama Indústria', '44555666000100');
INSERT INTO VELTA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('VELTA', 1);
INSERT INTO VELTA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('VELTA', 2);
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil S.A.');
INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco');
INSERT INTO VELTA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DUP', 'Duplicata');
INSERT INTO VELTA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (2, 'NF', 'Nota Fiscal');
INSERT INTO VELTA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (3, 'BOL', 'Boleto');
INSERT INTO VELTA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (1, 'VELTA');
INSERT INTO VELTA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (2, 'VELTA');
INSERT INTO VELTA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, SIGLA) VALUES (2, 'DOLAR', 'US$');
INSERT INTO VELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'Alfa Matriz Ltda');
INSERT INTO VELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (2, 'Alfa Filial Ltda');
INSERT INTO VELTA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (3, 'Beta Serviços');
INSERT INTO VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ, ID_ENTIDADE)
  VALUES (10, 'Alfa Matriz Ltda', '11111111000191', '11111111000191', 1);
INSERT INTO VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ, ID_ENTIDADE)
  VALUES (11, 'Alfa Filial Ltda', '11111111000272', '11111111000191', 2);
INSERT INTO VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ, ID_ENTIDADE)
  VALUES (20, 'Beta Serviços', '22222222000191', NULL, 3);
INSERT INTO VELTA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
  SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO,
  DATA_VENCIMENTO_ORIGINAL, VALOR, SITUACAO_APROVACAO, ORIGEM)
  VALUES (1, 1, 2, 1, 'NF-1', 10, %1, %2, %2, 100, 'A', 'M');
)sql")
        .arg(db::toDays(QDate(2024, 3, 1)))
        .arg(db::toDays(QDate(2024, 3, 10)));
}

class FilterWindowTest : public ::testing::Test, protected testsupport::RecordingApplication {
protected:
    FilterWindowTest()
    {
        // Errors that reach the application's handling, as the error window
        // would receive them.
        app.setErrorHandler([this](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        erpdb::execScript(db.get(), fixtureRows().toUtf8().constData());
        database.bind(&handle);
        exec(QStringLiteral("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(2); END;"));
        lookup = std::make_unique<TF_PesquisaGlobal5>();
        F_PesquisaGlobal5 = lookup.get();
        window = std::make_unique<TF_RTituloPagarGeral>();
    }
    ~FilterWindowTest() override { window.reset(); }

    void exec(const QString& sql)
    {
        db::Query q;
        q.setSqlText(sql);
        q.execSql();
    }

    // Shows the window (its show handler runs) and makes it the active one,
    // so that focus moves run the fields' exit checks.
    void showWindow()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Answers the next lookup: picks the row holding `key` in some column
    // and presses OK; an empty key cancels. The texts of the grid's first
    // column and the lookup's statement are kept.
    void answerLookup(const QString& key)
    {
        modal->onRun = [this, key](QWidget& dialog) {
            dialog.show();
            QCoreApplication::processEvents();
            lookupSql = lookup->Query.sqlText();
            const QAbstractItemModel& rows = *lookup->DBGrid1->model();
            listed.clear();
            int chosen = -1;
            for (int r = 0; r < rows.rowCount(); ++r) {
                listed << rows.index(r, 0).data().toString();
                for (int c = 0; c < rows.columnCount(); ++c) {
                    if (!key.isEmpty() && rows.index(r, c).data().toString() == key)
                        chosen = r;
                }
            }
            if (chosen >= 0) {
                lookup->DBGrid1->setCurrentIndex(rows.index(chosen, 0));
                lookup->B_OK->click();
            } else {
                lookup->B_Cancela->click();
            }
            return 0;
        };
    }

    // Moves the focus from `field` to the next control, as Tab does.
    static void tabFrom(QWidget& field)
    {
        field.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&field, Qt::Key_Tab);
    }

    QStringList errors;
    QString lookupSql;
    QStringList listed;
    erpdb::Handle db{erpdb::openInMemory({QStringLiteral("VELTA"), erpdb::randomPassword(16),
                                          erpdb::randomPassword(29)})};
    VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, db.get()};
    db::Database database{QStringLiteral("Data_Base")};
    std::unique_ptr<TF_PesquisaGlobal5> lookup;
    std::unique_ptr<TF_RTituloPagarGeral> window;
};

} // namespace filterwindowtest
