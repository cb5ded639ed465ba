// Opens the preview window on the sample report, as a user would, and saves
// a picture of it once the pages are made:
//   preview_screenshot out.png [page] [zoom item, e.g. "Página Inteira"]

#include "SampleReport.h"

#include "controls/NumEdit.h"
#include "platform/viewer/ReportViewer.h"
#include "platform/ui/Application.h"
#include "print/U_Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    if (argc < 2) {
        std::fputs("usage: preview_screenshot out.png [page] [zoom item]\n", stderr);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const int page = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
    const QString zoom = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    ui::Application app;
    printtest::SampleReport sample;
    TF_Preview preview;
    bool saved = false;
    QTimer::singleShot(1500, &preview, [&] {
        preview.NumEdit1->selectAll();
        preview.NumEdit1->SetValue(page);
        preview.NumEdit1Exit(preview.NumEdit1);
        if (const int item = preview.AdrockComboBox1->findText(zoom); item >= 0) {
            preview.AdrockComboBox1->setCurrentIndex(item);
            preview.AdrockComboBox1Change(preview.AdrockComboBox1);
        }
        saved = preview.grab().save(output);
        preview.close();
    });
    preview.Execute(sample.report);
    std::printf("pages: %d, page shown: %d, saved: %s\n", preview.ppViewer1->pageCount(),
                preview.ppViewer1->absolutePageNo(), saved ? "yes" : "no");
    return saved ? 0 : 1;
}
