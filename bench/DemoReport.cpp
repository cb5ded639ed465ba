/*
 * Opens the database, binds it and starts the host session before running the report, so the timed
 * statement leaves out that set-up, and then picks the layout from that run's result.
 */
#include "DemoReport.h"

#include "apps/common/HostSession.h"
#include "platform/erpdb/Settings.h"

#include <QElapsedTimer>

DemoReport::DemoReport(const QString& dir)
{
    const erpdb::Settings settings = erpdb::Settings::load(settingsFileFor(dir));
    handle_.reset(erpdb::open(dir, settings.adminUser, settings.adminPassword));
    connection_ = std::make_unique<db::sqlite::SqliteConnection>(handle_.get(), false);
    database_.bind(connection_.get());
    startHostSession(QStringLiteral("Data_Base"), settings.rolePassword, 0);

    filter.dataInicial = QDate(2000, 1, 1); // the demo data lies well inside
    filter.dataFinal = QDate(2099, 12, 31);
    filter.situacao = payables::Situacao::Todos;
    filter.aprovacao = payables::Aprovacao::Ambos;
    payables::openEmpresaLocal(queries.Q_EmpresaLocal);
    QElapsedTimer statement;
    statement.start();
    const payables::RunResult run = payables::runReport(queries, filter);
    statementSeconds_ = statement.nsecsElapsed() / 1e9;

    layouts_ = std::make_unique<payables::ReportLayouts>(queries);
    layout_ = &layouts_->prepare(run);
}

DemoReport::~DemoReport()
{
    // The layouts were built on the queries, so they go first, while the database is still bound;
    // queries, connection and handle follow as members, in that order.
    layouts_.reset();
    database_.unbind();
}
