// Writes a picture of the payables report's filter window on a fresh demo
// database, with every filter filled the way a user fills it:
//   xvfb-run -a filter_window_screenshot out.png

#include "lookup/C_PesquisaGlobal5.h"
#include "payables/core/FilterLookups.h"
#include "payables/window/U_RTituloPagarGeral.h"
#include "controls/DateEdit.h"
#include "controls/RadioGroup.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/DemoData.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// The first column of the first row of `sql`, with `value` bound to its
// parameter if it has one.
QString firstValue(const QString& sql, const QString& value = {})
{
    // Serves both the plain lookups and the one that looks for suppliers of a given parent. Only
    // the first row is read, so a statement that can return several needs its own "order by" or an
    // aggregate to give a definite answer.
    db::Query q;
    q.setSqlText(sql);
    // Some callers pass a statement without a parameter, and then there is nothing at index 0 to
    // bind.
    if (q.params().count() > 0)
        q.params().at(0).setAsString(value);
    // No row gives an empty string, which leaves that filter blank in the picture instead of
    // ending the run.
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication takes the options it knows out of argv and lowers argc, so the argument count
    // is tested after it is built.
    QApplication qt(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: filter_window_screenshot out.png\n");
        return 2;
    }
    try {
        // Declared first so that it is destroyed last: the window and the database handle are gone
        // before the directory is removed.
        QTemporaryDir dir;
        const erpdb::NewDatabase accounts{QStringLiteral("VELTA"), QStringLiteral("demo-admin"),
                                          QStringLiteral("DEMOROLE0123456789")};
        erpdb::DemoOptions demo;
        demo.titles = 50;
        erpdb::create(dir.path(), accounts, [&](sqlite3* db) { erpdb::generateDemoData(db, demo); });
        erpdb::Handle db(erpdb::open(dir.path(), accounts.adminUser, accounts.adminPassword));
        // Borrows the raw connection from db, which stays its owner and must outlive the binding
        // below.
        VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, db.get()};
        db::Database database(QStringLiteral("Data_Base"));
        database.bind(&handle);

        ui::Application app;
        TF_PesquisaGlobal5 lookup;
        F_PesquisaGlobal5 = &lookup;
        TF_RTituloPagarGeral window;
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;

        // A CNPJ, used twice: as the parent company filter and to find a supplier that names it as
        // parent, so the two fields agree.
        const QString matriz = firstValue(payables::matrizLookupSql() + QStringLiteral(" order by 2"));
        window.MemoFilial->setPlainText(firstValue(QStringLiteral(
            "select min(codigo_empresa) from velta_fis.empresa where codigo_empresa in "
            "(select codigo_empresa from velta.empresas_permitidas)")) + QStringLiteral("\n2"));
        window.AdrockDateTimeEdit1->setDate(QDate(demo.today.year(), demo.today.month(), 1));
        // First day plus a month less a day is the month's last day: 1 February 2025 gives 1
        // March, then 28 February.
        window.AdrockDateTimeEdit2->setDate(QDate(demo.today.year(), demo.today.month(), 1).addMonths(1).addDays(-1));
        window.Edit1->setText(matriz);
        window.edFornecedor->setText(
            firstValue(QStringLiteral("select cgc from velta_mat.fornecedor where cgc_matriz = :m order by cgc desc"),
                       matriz));
        window.edBanco->setText(firstValue(QStringLiteral("select min(codigo_banco) from velta_fin.banco")));
        window.edEspecie->setText(firstValue(payables::especieLookupSql(payables::usuarioEspecies())));
        window.edIndice->setText(firstValue(QStringLiteral("select max(codigo_indice) from velta_fin.indice")));
        window.chkOrigemAdiantamento->setChecked(true);
        window.cbImprimeObs->setChecked(true);
        window.rgSituacao->setItemIndex(1);
        window.rgQuebra->setItemIndex(2);
        window.rgPeriodo->setItemIndex(0);
        // The fields were filled from code and never left, so the exit checks are called by hand
        // to put the descriptions beside the codes.
        window.Edit1Exit(&window);
        window.edFornecedorExit(&window);
        window.edBancoExit(&window);
        window.edEspecieExit(&window);
        window.edIndiceExit(&window);
        window.edFornecedor->setFocus();

        // Keeps the event loop running so that pending layout and painting are done before the
        // grab.
        QTest::qWait(300);
        if (!window.grab().save(QString::fromLocal8Bit(argv[1])))
            return 1;
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
