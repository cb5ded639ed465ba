// velta-report: the payables report without a window, for scheduled runs and
// benchmarks. Exit codes: 0 written; 1 the run refused the filters (the
// window's message on stderr); 2 usage error; 3 database or file error.

#include "CsvWriter.h"
#include "PdfReport.h"
#include "ReportWorkbook.h"
#include "apps/common/HostSession.h"
#include "ReportOptions.h"

#include "payables/core/FilterLookups.h"
#include "payables/core/PayablesRun.h"
#include "payables/core/ReportStatement.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/Settings.h"
#include "platform/files/OutputFile.h"
#include "session/U_VELTA.h"
#include "apps/common/Console.h"
#include "apps/common/DatabaseAddress.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

namespace {

using velta_report::ReportRequest;

enum ExitCode { kWritten = 0, kRefused = 1, kUsage = 2, kFailed = 3 };

void printError(const QString& text)
{
    std::fprintf(stderr, "velta-report: %s\n", text.toUtf8().constData());
}

// The local company as the window's list shows it: the entry of `codigo`,
// or, when the list has none, its first entry with no text (the window
// selects nothing then, and its list stays on the first row).
bool chooseLocalCompany(db::Query& lista, int codigo, payables::PayablesFilter& filter)
{
    payables::openEmpresaLocal(lista);
    if (payables::localizaEmpresaLocal(lista, codigo) >= 0) {
        filter.empresaLocal = codigo;
        filter.empresaLocalTexto = lista.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
        return true;
    }
    filter.empresaLocal = lista.isEmpty() ? 0 : lista.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    filter.empresaLocalTexto.clear();
    return false;
}

// The file as the summary names it.
QString shownName(const ReportRequest& request)
{
    return files::OutputFile::namesStandardOutput(request.saida) ? QStringLiteral("saída padrão") : request.saida;
}

// What was written, on standard output, or on standard error when the
// report itself went to standard output.
void writeSummary(const ReportRequest& request, const QString& text)
{
    if (files::OutputFile::namesStandardOutput(request.saida))
        apps::printErr(text + QLatin1Char('\n'));
    else
        apps::printOut(text + QLatin1Char('\n'));
}

// The statement's rows as CSV, in place only once complete.
void writeCsvFile(db::Query& rows, files::OutputFile& output)
{
    try {
        velta_report::writeCsv(rows, payables::namedOutputColumns(), output.device());
    } catch (const std::runtime_error&) {
        output.check(); // the cause of the failed write
        throw;
    }
    output.commit();
}

std::unique_ptr<files::OutputFile> openOutput(const ReportRequest& request)
{
    if (files::OutputFile::namesStandardOutput(request.saida))
        return files::OutputFile::standardOutput();
    // Nothing of the database folder may be replaced by a report.
    return std::make_unique<files::OutputFile>(request.saida, files::TargetRules{request.dbDir});
}

int run(ReportRequest& request)
{
    // The target is checked before any work: a file that may not be written
    // is refused now, not after the whole report has been made.
    std::unique_ptr<files::OutputFile> output = openOutput(request);
    const QString settingsFile = settingsFileFor(request.dbDir);
    const erpdb::Settings settings = erpdb::Settings::load(settingsFile);
    settings.requireAccount(settingsFile);
    // A folder is the embedded database, a server address the PostgreSQL one.
    const std::unique_ptr<db::Connection> connection =
        erpdb::openConnection(request.dbDir, settings.adminUser, settings.adminPassword);
    db::Database database(QStringLiteral("Data_Base"));
    database.bind(connection.get());
    // As the ERP's session: the role, the formats and the current company
    // (none, 0, unless asked for).
    startHostSession(QStringLiteral("Data_Base"), settings.rolePassword, request.empresaLocal.value_or(0));

    payables::ReportQueries queries;
    // The statement and the PDF's quotation table read one moment.
    const payables::RunSnapshot snapshot(queries);
    payables::PayablesFilter& filter = request.filter;
    const int local = request.empresaLocal.value_or(EmpresaAtual().toInt32());
    if (!chooseLocalCompany(queries.Q_EmpresaLocal, local, filter) && request.empresaLocal) {
        printError(QStringLiteral("a empresa local %1 não está entre as empresas permitidas").arg(local));
        return kUsage;
    }
    filter.visualizaFornecedorFavorecido = payables::visualizaFornecedorFavorecido();

    const QDateTime startedAt = QDateTime::currentDateTime();
    QElapsedTimer statement;
    statement.start();
    // The rows are read on a thread of their own while the output takes
    // those already read. The CSV and the PDF go through them once; the
    // workbook comes back to them for its totals.
    queries.Q_Relatorio.setReading(request.formato == velta_report::Formato::Xlsx ? db::Query::Reading::Ahead
                                                                                 : db::Query::Reading::AheadOnce);
    payables::RunResult result;
    try {
        result = payables::runReport(queries, filter);
    } catch (const payables::RunRefused& refused) {
        printError(refused.message());
        return kRefused;
    }

    // Until the first rows: the rest of the statement's rows come while the
    // output is made.
    const double statementSeconds = statement.nsecsElapsed() / 1e9;
    const auto rowsWritten = [&] {
        return QStringLiteral("%1 linha(s) gravada(s) em %2 (consulta: %3 s)")
            .arg(queries.Q_Relatorio.recordCount())
            .arg(shownName(request))
            .arg(statementSeconds, 0, 'f', 2);
    };
    switch (request.formato) {
    case velta_report::Formato::Csv:
        writeCsvFile(queries.Q_Relatorio, *output);
        writeSummary(request, rowsWritten());
        break;
    case velta_report::Formato::Xlsx:
        velta_report::writeReportWorkbook(
            queries.Q_Relatorio, {databaseShown(request.dbDir), startedAt, filter, result},
            std::move(output));
        writeSummary(request, rowsWritten());
        break;
    case velta_report::Formato::Pdf: {
        const velta_report::PdfSummary pdf = velta_report::writeReportPdf(queries, result, *output);
        writeSummary(request, QStringLiteral("%1 página(s) gravada(s) em %2 (consulta: %3 s, total: %4 s)")
                                  .arg(pdf.pages)
                                  .arg(shownName(request))
                                  .arg(statementSeconds, 0, 'f', 2)
                                  .arg(statement.nsecsElapsed() / 1e9, 0, 'f', 2));
        break;
    }
    }
    database.unbind();
    return kWritten;
}

} // namespace

int main(int argc, char** argv)
{
    // Pages are laid out with fonts, which needs the GUI side of Qt, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    velta_report::ParsedOptions options = velta_report::parseOptions(app.arguments());
    if (const auto* usage = std::get_if<velta_report::UsageError>(&options)) {
        printError(usage->message);
        std::fprintf(stderr, "Use --help para ver as opções.\n");
        return kUsage;
    }
    if (const auto* print = std::get_if<velta_report::PrintAndExit>(&options)) {
        apps::printOut(print->text);
        return apps::standardOutputWritten(QStringLiteral("velta-report")) ? kWritten : kFailed;
    }
    files::OutputFile::removeTemporaryFilesOnInterrupt();
    int code = kFailed;
    try {
        code = run(std::get<ReportRequest>(options));
    } catch (const db::Error& e) {
        printError(e.message());
    } catch (const std::exception& e) {
        printError(QString::fromUtf8(e.what()));
    }
    if (!apps::standardOutputWritten(QStringLiteral("velta-report")) && code == kWritten)
        code = kFailed;
    return code;
}
