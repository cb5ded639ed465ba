// Opens the export dialog as a user finds it, with a format chosen and a
// path typed, and saves a picture of it:
//   xvfb-run -a export_dialog_screenshot out.png

#include "platform/ui/Application.h"
#include "print/U_RelatorioExportar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    if (argc < 2) {
        std::fputs("usage: export_dialog_screenshot out.png\n", stderr);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    ui::Application app;
    TF_RelatorioExportar dialog;
    bool saved = false;
    QTimer::singleShot(800, &dialog, [&] {
        dialog.cxComboFormaExportar->setCurrentIndex(1);
        dialog.caminho->setText(QStringLiteral("/home/usuario/relatorios/titulos-pagar-marco"));
        dialog.caminho->setFocus();
        QTimer::singleShot(300, &dialog, [&] {
            saved = dialog.grab().save(output);
            dialog.close();
        });
    });
    app.modal().runModal(dialog);
    std::printf("saved: %s\n", saved ? "yes" : "no");
    return saved ? 0 : 1;
}
