// Opens the preview window on the payables report of a demo database (every
// title of every period, supplier layout), as a user would, and saves a
// picture of it: first page, then the report's last page at whole-page zoom
// once every page is made (the memory of a whole report kept for viewing).
//   xvfb-run -a velta_bench_report_preview DIR first.png last.png
// Prints how long the first page took to show after the statement and how
// long the whole report took to be made.

#include "DemoReport.h"

#include "controls/NumEdit.h"
#include "platform/viewer/ReportViewer.h"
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
    ui::Application app;
    DemoReport demo(QString::fromLocal8Bit(argv[1]));

    TF_Preview preview;
    preview.EnableExport(&demo.queries.Q_Relatorio); // as the report window offers it
    QElapsedTimer sinceStatement;
    sinceStatement.start();
    qint64 firstPageMs = -1;
    qint64 allPagesMs = -1;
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
        // Until the last page is made, then a moment for it to be drawn.
        auto* poll = new QTimer(&preview);
        QObject::connect(poll, &QTimer::timeout, &preview, [&, poll] {
            if (preview.ppViewer1->isProducing())
                return;
            poll->stop();
            allPagesMs = sinceStatement.elapsed();
            QTimer::singleShot(300, &preview, [&] {
                saved = preview.grab().save(QString::fromLocal8Bit(argv[3])) && saved;
                preview.close();
            });
        });
        poll->start(100);
    });
    preview.Execute(demo.layout());
    std::printf("pages: %d, page shown: %d, first page after the statement: %.3f s, every page: %.3f s, saved: %s\n",
                preview.ppViewer1->pageCount(), preview.ppViewer1->absolutePageNo(), firstPageMs / 1000.0,
                allPagesMs / 1000.0, saved ? "yes" : "no");
    return saved ? 0 : 1;
}
