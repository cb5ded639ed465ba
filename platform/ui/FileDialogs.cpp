#include "FileDialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ui {

std::optional<QString> QtFileDialogs::saveFileName(QWidget* parent, const Save& options)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (!options.filter.isEmpty())
        dialog.setNameFilter(options.filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

namespace {

Q_LOGGING_CATEGORY(lcOpener, "velta.ui.opener")

constexpr int kOpenerWaitMs = 5000;

} // namespace

bool DesktopDocumentOpener::open(const QString& fileName)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    // Owned by the application while it runs: an opener that outlives the
    // wait (it runs the program itself) is left to finish on its own.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({fileName});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        qCWarning(lcOpener) << opener << "did not start for" << fileName;
        delete process;
        return false;
    }
    if (!process->waitForFinished(kOpenerWaitMs)) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!opened)
        qCWarning(lcOpener) << opener << "exited with" << process->exitCode() << "for" << fileName
                            << process->readAllStandardError();
    process->deleteLater();
    return opened;
}

} // namespace ui
