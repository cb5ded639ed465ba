// Exports the payables report's rows of a demo database (every title of every
// period, "todos", "ambos") as the preview's "Exportar" does: the preview's
// button, the export dialog with "Excel" and a path, "Salvar", the progress
// dialog, the workbook. Headless (QT_QPA_PLATFORM=offscreen); nobody answers:
// the question to open the workbook is answered No.
//   velta_bench_preview_export DIR OUT.xlsx
// Prints the rows, rows per second, the processor time of the export, how
// much the process's peak resident memory grew during it, and last its
// seconds (wall clock).

#include "DemoReport.h"

#include "platform/ui/Application.h"
#include "platform/ui/SpeedButton.h"
#include "print/U_Preview.h"
#include "print/U_RelatorioExportar.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts the peak resident size (VmHWM) again from the current size.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Processor time of the process so far (user and system): on a shared
// machine the wall clock also counts the other programs' turns.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class Boxes : public ui::MessageBoxes {
public:
    void show(Icon, const QString& text, const QString&) override { shown << text; }
    bool ask(Icon, const QString& text, const QString&) override
    {
        shown << text;
        return false;
    }
    QStringList shown;
};

// Acts as the user in the preview and in the export dialog.
class User : public ui::ModalRunner {
public:
    explicit User(QString target) : target_(std::move(target)) {}

    int runModal(QWidget& window) override
    {
        if (auto* preview = qobject_cast<TF_Preview*>(&window)) {
            preview->B_Exportar->click();
        } else if (auto* dialog = qobject_cast<TF_RelatorioExportar*>(&window)) {
            dialog->cxComboFormaExportar->setCurrentIndex(0); // "Excel"
            dialog->caminho->setText(target_);
            resetPeak();
            rssBeforeKiB = statusKiB("VmRSS");
            QElapsedTimer clock;
            clock.start();
            const double cpuBefore = cpuSeconds();
            dialog->B_Localiza->click();
            seconds = clock.nsecsElapsed() / 1e9;
            cpu = cpuSeconds() - cpuBefore;
            peakKiB = statusKiB("VmHWM");
        }
        return 0;
    }

    double seconds = -1;
    double cpu = -1;
    long rssBeforeKiB = -1;
    long peakKiB = -1;

private:
    QString target_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    if (argc < 3) {
        std::fputs("usage: velta_bench_preview_export DIR OUT.xlsx\n", stderr);
        return 2;
    }
    ui::Application app;
    auto boxes = std::make_unique<Boxes>();
    Boxes& messages = *boxes;
    app.setMessageBoxes(std::move(boxes));
    auto user = std::make_unique<User>(QString::fromLocal8Bit(argv[2]));
    User& asUser = *user;
    app.setModalRunner(std::move(user));
    DemoReport demo(QString::fromLocal8Bit(argv[1]));
    const int rows = demo.queries.Q_Relatorio.recordCount();
    const int columns = demo.queries.Q_Relatorio.fieldCount();

    TF_Preview preview;
    preview.EnableExport(&demo.queries.Q_Relatorio); // as the report window offers it
    preview.Execute(demo.layout());

    const bool written = QFile::exists(QString::fromLocal8Bit(argv[2]));
    std::printf("rows: %d, columns: %d\n", rows, columns);
    std::printf("statement: %.2f s\n", demo.statementSeconds());
    std::printf("messages: %s\n", qPrintable(messages.shown.join(QStringLiteral(" | "))));
    if (!written || asUser.seconds < 0) {
        std::fputs("preview-export: no workbook was written\n", stderr);
        return 1;
    }
    std::printf("rows per second: %.0f\n", rows / asUser.seconds);
    std::printf("processor time of the export: %.2f s\n", asUser.cpu);
    std::printf("peak memory growth: %ld MiB (from %ld MiB to %ld MiB)\n", (asUser.peakKiB - asUser.rssBeforeKiB) / 1024,
                asUser.rssBeforeKiB / 1024, asUser.peakKiB / 1024);
    std::printf("export seconds: %.2f s\n", asUser.seconds);
    return 0;
}
