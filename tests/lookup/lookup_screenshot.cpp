// Writes a picture of TF_PesquisaGlobal5 listing the suppliers of a fresh
// demo database, as the report's supplier button opens it:
//   xvfb-run -a lookup_screenshot out.png

#include "lookup/C_PesquisaGlobal5.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/DemoData.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Shows the dialog, waits until it is painted, saves it and closes it.
class GrabbingRunner : public ui::ModalRunner {
public:
    explicit GrabbingRunner(QString file) : file_(std::move(file)) {}
    int runModal(QWidget& window) override
    {
        window.show();
        window.activateWindow();
        exposed = QTest::qWaitForWindowExposed(&window);
        QTest::qWait(300);
        saved = exposed && window.grab().save(file_);
        window.close();
        return 0;
    }
    bool exposed = false;
    bool saved = false;

private:
    QString file_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lookup_screenshot out.png\n");
        return 2;
    }
    try {
        QTemporaryDir dir;
        const erpdb::NewDatabase accounts{QStringLiteral("VELTA"), QStringLiteral("demo-admin"),
                                          QStringLiteral("DEMOROLE0123456789")};
        erpdb::DemoOptions demo;
        demo.titles = 50;
        erpdb::create(dir.path(), accounts, [&](sqlite3* db) { erpdb::generateDemoData(db, demo); });
        erpdb::Handle db(erpdb::open(dir.path(), accounts.adminUser, accounts.adminPassword));
        VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, db.get()};
        db::Database database(QStringLiteral("Data_Base"));
        database.bind(&handle);

        ui::Application app;
        auto runner = std::make_unique<GrabbingRunner>(QString::fromLocal8Bit(argv[1]));
        GrabbingRunner& grabber = *runner;
        app.setModalRunner(std::move(runner));

        TF_PesquisaGlobal5 dialog;
        dialog.Word_Search->setText(QStringLiteral("ltda"));
        dialog.Open(QStringLiteral("select razao_social \"Razão Social\", codigo_fornecedor \"Código\","
                                   " cgc \"CGC\", nome_fantasia \"Fantasia\" from VELTA_MAT.Fornecedor"),
                    3, 1, 3, pgWordSearch, QString());
        return grabber.saved ? 0 : 1;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
