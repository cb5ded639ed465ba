#include "PdfReport.h"

#include "ProgressLine.h"

#include "payables/ReportLayouts.h"
#include "platform/db/Query.h"
#include "platform/report/PageRenderer.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace velta_report {

namespace {

// The temporary file an interrupt must remove. A signal handler can only
// reach it through a plain buffer of static storage.
char gPartialFile[4096];

extern "C" void removePartialAndDie(int signal)
{
    if (gPartialFile[0] != '\0')
        unlink(gPartialFile);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Arms the interrupt handlers for one temporary file while it lives.
class PartialFileGuard {
public:
    explicit PartialFileGuard(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        if (native.size() >= static_cast<qsizetype>(sizeof gPartialFile))
            throw std::runtime_error("caminho do arquivo de saída longo demais");
        std::memcpy(gPartialFile, native.constData(), native.size() + 1);
        struct sigaction action {};
        action.sa_handler = removePartialAndDie;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~PartialFileGuard()
    {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
        gPartialFile[0] = '\0';
    }
    PartialFileGuard(const PartialFileGuard&) = delete;
    PartialFileGuard& operator=(const PartialFileGuard&) = delete;

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

std::runtime_error writeError(const QString& fileName, const QString& why)
{
    return std::runtime_error(QStringLiteral("não foi possível gravar %1: %2").arg(fileName, why).toStdString());
}

} // namespace

PdfSummary writeReportPdf(payables::ReportQueries& queries, const payables::PayablesFilter& filter,
                          const payables::RunResult& run, const QString& fileName)
{
    payables::ReportLayouts layouts(queries);
    layouts.controls = [&filter] { return payables::controlsOf(filter); };
    layouts.xData_Base = run.dataBase;
    layouts.setHeader(run.header);
    report::Report& layout = layouts.chooseLayout(filter.quebra, filter.aprovacao, filter.imprimeObservacoes);

    // Beside the final file, so that the rename stays on one file system.
    QTemporaryFile partial(QFileInfo(fileName).absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
    if (!partial.open())
        throw writeError(fileName, partial.errorString());
    partial.close();
    const PartialFileGuard guard(partial.fileName());

    ProgressLine progress(stderr);
    const db::Query& rows = queries.Q_Relatorio;
    report::GenerationControl control;
    control.pageDone = [&](const report::Document& document) {
        progress.pages(document.pageCount(), rows.recNo() + 1, rows.recordCount());
    };
    const std::shared_ptr<report::Document> document = layout.generate(&control);
    progress.finish(document->pageCount());
    progress.message("gravando o PDF");
    report::writePdf(*document, partial.fileName());

    // The temporary file is private to its owner; the report gets the
    // permissions of the file it replaces, or those of a new document.
    QFile::setPermissions(partial.fileName(),
                          QFileInfo::exists(fileName)
                              ? QFile::permissions(fileName)
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    // rename() replaces an earlier file in one step.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(fileName).constData()) != 0)
        throw writeError(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    partial.setAutoRemove(false);
    return PdfSummary{document->pageCount()};
}

} // namespace velta_report
