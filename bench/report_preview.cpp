// Opens the preview window on the payables report of a demo database (every
// title of every period, supplier layout), as a user would, and saves a
// picture of it: first page, then the last page at whole-page zoom.
//   xvfb-run -a velta_bench_report_preview DIR first.png last.png
// Prints how long the first page took to show after the statement.

#include "apps/common/HostSession.h"
#include "controls/NumEdit.h"
#include "payables/PayablesRun.h"
#include "payables/ReportLayouts.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/Settings.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/Application.h"
#include "print/U_Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    if (argc < 4) {
        std::fputs("usage: velta_bench_report_preview DIR first.png last.png\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const erpdb::Settings settings = erpdb::Settings::load(settingsFileFor(dir));
    erpdb::Handle handle(erpdb::open(dir, settings.adminUser, settings.adminPassword));
    db::sqlite::SqliteConnection connection(handle.get(), false);
    db::Database database(QStringLiteral("Data_Base"));
    database.bind(&connection);
    startHostSession(QStringLiteral("Data_Base"), settings.rolePassword, 0);
    ui::Application app;

    payables::ReportQueries queries;
    payables::PayablesFilter filter;
    filter.dataInicial = QDate(2000, 1, 1);
    filter.dataFinal = QDate(2099, 12, 31);
    filter.situacao = payables::Situacao::Todos;
    filter.aprovacao = payables::Aprovacao::Ambos;
    payables::openEmpresaLocal(queries.Q_EmpresaLocal);
    const payables::RunResult run = payables::runReport(queries, filter);

    payables::ReportLayouts layouts(queries);
    layouts.controls = [&filter] { return payables::controlsOf(filter); };
    layouts.xData_Base = run.dataBase;
    layouts.setHeader(run.header);
    report::Report& layout = layouts.chooseLayout(filter.quebra, filter.aprovacao, filter.imprimeObservacoes);

    TF_Preview preview;
    preview.EnableExport(&queries.Q_Relatorio); // as the report window offers it
    QElapsedTimer sinceStatement;
    sinceStatement.start();
    qint64 firstPageMs = -1;
    QObject::connect(preview.ppViewer1, &report::ReportViewer::pageChanged, [&] {
        if (firstPageMs < 0) {
            preview.ppViewer1->viewport()->repaint();
            firstPageMs = sinceStatement.elapsed();
        }
    });
    bool saved = false;
    QTimer::singleShot(1500, &preview, [&] {
        saved = preview.grab().save(QString::fromLocal8Bit(argv[2]));
        preview.SpeedButton6Click(nullptr); // last page
        const int whole = preview.AdrockComboBox1->findText(QStringLiteral("Página Inteira"));
        preview.AdrockComboBox1->setCurrentIndex(whole);
        preview.AdrockComboBox1Change(preview.AdrockComboBox1);
        QTimer::singleShot(300, &preview, [&] {
            saved = preview.grab().save(QString::fromLocal8Bit(argv[3])) && saved;
            preview.close();
        });
    });
    preview.Execute(layout);
    std::printf("pages: %d, page shown: %d, first page after the statement: %.3f s, saved: %s\n",
                preview.ppViewer1->pageCount(), preview.ppViewer1->absolutePageNo(), firstPageMs / 1000.0,
                saved ? "yes" : "no");
    database.unbind();
    return saved ? 0 : 1;
}
