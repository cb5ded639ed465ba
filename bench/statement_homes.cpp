// The payables report statement (situation "todos", both approvals, every
// origin, a period that covers every title) on the embedded database and on
// a PostgreSQL server holding the same demo data, in paired runs: embedded,
// server, embedded, server... A run is timed from the statement's start to
// its last row read; the rows of the two homes must be the same (a digest of
// every value, taken after the timer stops).
//
//   velta_bench_statement_homes DIR URI PAIRS
//   velta_bench_statement_homes --one DIR|URI
//
// DIR is a database made by `velta-db create`, URI the server database made
// by `velta-db create --server` with the same titles on the same day; the
// accounts come from the environment (VELTA_USER, VELTA_PASSWORD,
// VELTA_ROLE_PASSWORD) as for every program. Prints one line per run and
// the ratio of the medians (server / embedded) last. With --one, a single
// run on one home, for a timer that compares two whole processes.

#include "apps/common/HostSession.h"
#include "payables/core/PayablesRun.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Run {
    double seconds = 0;
    int rows = 0;
    QByteArray digest;
    QString firstRow;
};

// A row's values as text. A date goes in as its day number: its text form
// goes through local time, which would cost more than the statement.
QString rowText(db::Query& q)
{
    QStringList values;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Variant value = q.field(i).value();
        values << (value.type() == db::VarType::DateTime ? QString::number(value.toDateTime(), 'g', 17)
                                                          : value.toString());
    }
    return values.join(QLatin1Char('|'));
}

Run runOn(const QString& where, const erpdb::Settings& settings)
{
    const std::unique_ptr<db::Connection> connection =
        erpdb::openConnection(where, settings.adminUser, settings.adminPassword);
    db::Database database(QStringLiteral("Data_Base"));
    database.bind(connection.get());
    startHostSession(QStringLiteral("Data_Base"), settings.rolePassword, 0);

    payables::PayablesFilter filter;
    filter.dataInicial = QDate(1900, 1, 1);
    filter.dataFinal = QDate(2999, 12, 31);
    filter.situacao = payables::Situacao::Todos;
    filter.aprovacao = payables::Aprovacao::Ambos;
    filter.origens.fill(true);
    Run run;
    {
        payables::ReportQueries queries;
        QElapsedTimer timer;
        timer.start();
        payables::runReport(queries, filter);
        // The embedded home steps its statement as rows are read, the
        // server sends them all: the timer stops at the last row either way.
        db::Query& q = queries.Q_Relatorio;
        for (q.first(); !q.eof(); q.next())
            ++run.rows;
        run.seconds = timer.nsecsElapsed() / 1e9;

        QCryptographicHash digest(QCryptographicHash::Sha256);
        bool first = true;
        for (q.first(); !q.eof(); q.next()) {
            const QString row = rowText(q);
            if (first)
                run.firstRow = row;
            first = false;
            digest.addData(row.toUtf8());
            digest.addData("\n");
        }
        run.digest = digest.result().toHex().left(16);
    }
    database.unbind();
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs `body` and turns the run's failures into the exit codes of
// velta-report: 3 for the database, 1 for a refused run.
template <typename Body>
int exitCodeOf(Body body)
{
    try {
        return body();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 3;
    } catch (const payables::RunRefused& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && !(args.size() == 3 && args[1] == QLatin1String("--one"))) {
        std::fprintf(stderr, "uso: velta_bench_statement_homes DIR URI PARES | --one DIR|URI\n");
        return 2;
    }
    const erpdb::Settings settings = erpdb::Settings::load(QString());
    if (args[1] == QLatin1String("--one")) {
        return exitCodeOf([&] {
            const Run r = runOn(args[2], settings);
            std::printf("%d rows in %.2f s, digest %s\n", r.rows, r.seconds, r.digest.constData());
            return 0;
        });
    }
    const int pairs = std::max(1, args[3].toInt());
    std::vector<double> embedded, server;
    const int failed = exitCodeOf([&] {
        QByteArray expected;
        for (int i = 0; i < pairs; ++i) {
            for (const QString& where : {args[1], args[2]}) {
                const bool onServer = where == args[2];
                const Run r = runOn(where, settings);
                (onServer ? server : embedded).push_back(r.seconds);
                std::printf("%s pair %d: %d rows in %.2f s, digest %s\n", onServer ? "server  " : "embedded", i + 1,
                            r.rows, r.seconds, r.digest.constData());
                std::fflush(stdout);
                if (expected.isEmpty()) {
                    expected = r.digest;
                } else if (r.digest != expected) {
                    std::fprintf(stderr, "the homes' rows differ; first row here:\n%s\n", qUtf8Printable(r.firstRow));
                    return 1;
                }
            }
        }
        return 0;
    });
    if (failed != 0)
        return failed;
    const double e = median(embedded), s = median(server);
    std::printf("median statement: embedded %.2f s, server %.2f s\n", e, s);
    std::printf("server/embedded statement time: %.2fx\n", s / e);
    return 0;
}
