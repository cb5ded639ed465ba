// One export of the print window as a user runs it, in a process of its own
// so that tests can run it as another user (runuser):
//
//   export_probe xlsx|pdf TARGET
//
// Every question is answered Yes. Each message box is printed on standard
// output as "<icon>\t<text>" (icon: warning, error, information, question),
// one a line, line breaks of a text as "\n". Exits 0 after the export, 2 on
// a usage mistake.

#include "SampleReport.h"

#include "platform/ui/Application.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "print/C_Print_Form5.h"

#include <QApplication>

#include <cstdio>

namespace {

const char* iconName(ui::MessageBoxes::Icon icon)
{
    switch (icon) {
    case ui::MessageBoxes::Icon::Warning: return "warning";
    case ui::MessageBoxes::Icon::Error: return "error";
    case ui::MessageBoxes::Icon::Information: return "information";
    case ui::MessageBoxes::Icon::Question: return "question";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    const QStringList args = qtApp.arguments();
    if (args.size() != 3 || (args[1] != QLatin1String("xlsx") && args[1] != QLatin1String("pdf"))) {
        std::fputs("uso: export_probe xlsx|pdf ARQUIVO\n", stderr);
        return 2;
    }
    ui::Application app;
    auto boxes = std::make_unique<ui::testing::RecordingMessageBoxes>();
    ui::testing::RecordingMessageBoxes& messages = *boxes;
    app.setMessageBoxes(std::move(boxes));
    app.setDocumentOpener(std::make_unique<ui::testing::RecordingDocumentOpener>());
    app.setErrorHandler([](QObject*, const std::exception& e) {
        std::printf("handler\t%s\n", e.what());
    });

    printtest::SampleReport sample(30);
    TF_Print_Form5 form;
    app.run(&form, [&] {
        if (args[1] == QLatin1String("xlsx")) {
            db::Query rows(QStringLiteral("PRINT_SAMPLE"));
            rows.setSqlText(QStringLiteral("SELECT SEQ, FORNECEDOR, VALOR FROM TITULOS ORDER BY SEQ"));
            rows.open();
            form.exportar_excel2(rows, args[2]);
        } else {
            form.exportar_pdf(sample.report, args[2]);
        }
    });
    for (const auto& shown : messages.shown)
        std::printf("%s\t%s\n", iconName(shown.icon), shown.text.toUtf8().replace('\n', "\\n").constData());
    return 0;
}
