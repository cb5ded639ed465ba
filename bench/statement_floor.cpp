// The report statement against the least the embedded database can do for
// it. On a demo database it runs the report once (which also fills the key
// lists the statement reads and warms the files), then, on the same warm
// connection:
//   - the floor: the statement as the driver translates it, prepared on the
//     raw connection and stepped to its end without reading a column (the
//     engine's own joins and sorts, and the SQL functions the statement calls);
//   - the query: the report's query opened again, reading every row into it.
// Prints the rows and the CPU seconds of each and the ratio query/floor.
//   velta_bench_statement_floor DIR
// With --walks, then steps the statement both ways it reads the titles,
// through the index of their dates and whole in the order of their keys
// (the run's text with and without its hint), over the report's period or
// over each period of due dates given as two day numbers (days since
// 30/12/1899), and prints the rows and CPU seconds of each:
//   velta_bench_statement_floor DIR --walks [FIRST LAST]...

#include "DemoReport.h"

#include "platform/db/Driver.h"
#include "platform/db/Params.h"
#include "platform/db/sqlite/OracleTranslator.h"

#include <QGuiApplication>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void bind(sqlite3_stmt* stmt, int index, const db::Variant& v)
{
    if (v.isEmptyOrNull() || (v.isText() && v.toString().isEmpty())) {
        sqlite3_bind_null(stmt, index);
    } else if (v.isText()) {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    } else if (v.type() == db::VarType::Int16 || v.type() == db::VarType::Int32 || v.type() == db::VarType::Int64
               || v.type() == db::VarType::UInt8) {
        sqlite3_bind_int64(stmt, index, v.toInt64());
    } else {
        sqlite3_bind_double(stmt, index, v.toDouble());
    }
}

// Rows the statement gives, stepped through without reading them.
long long stepThrough(sqlite3* db, const db::sqlite::TranslatedStatement& ts, const std::vector<db::BoundParam>& params)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = ts.sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (size_t k = 0; k < ts.paramNames.size(); ++k) {
        for (const db::BoundParam& p : params) {
            if (p.name.compare(ts.paramNames[k], Qt::CaseInsensitive) == 0)
                bind(stmt, static_cast<int>(k) + 1, p.value);
        }
    }
    long long rows = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    return rows;
}

// The parameters with the period's bounds replaced, when given.
std::vector<db::BoundParam> withPeriod(std::vector<db::BoundParam> params, const char* first, const char* last)
{
    for (db::BoundParam& p : params) {
        const bool isFirst = p.name.compare(QLatin1String("DATA_INICIAL"), Qt::CaseInsensitive) == 0;
        if (!isFirst && p.name.compare(QLatin1String("DATA_FINAL"), Qt::CaseInsensitive) != 0)
            continue;
        db::Param day(p.name);
        day.setAsDate(std::atof(isFirst ? first : last));
        p.value = day.value();
    }
    return params;
}

// The statement read both ways over each period of `periods` (pairs of day
// numbers; none: the report's own period).
void compareWalks(sqlite3* raw, db::sqlite::Catalog& catalog, const db::Query& query, std::vector<const char*> periods)
{
    const QString hint = QStringLiteral("/*+ FULL(TIT) */");
    QString whole = query.sqlText();
    if (!whole.contains(hint)) {
        std::puts("walks: the report's period does not read the titles whole; the hint is put in here");
        whole.replace(QStringLiteral("/*LEITURA_TITULOS*/"), hint);
    }
    QString indexed = whole;
    indexed.replace(hint, QString());
    const db::sqlite::Translation byIndex = db::sqlite::translate(indexed, catalog);
    const db::sqlite::Translation byKey = db::sqlite::translate(whole, catalog);
    const std::vector<db::BoundParam> params = query.params().toBound();
    if (periods.empty())
        periods = {nullptr, nullptr};
    for (std::size_t k = 0; k + 1 < periods.size(); k += 2) {
        const std::vector<db::BoundParam> bound = periods[k] ? withPeriod(params, periods[k], periods[k + 1]) : params;
        const char* const label = periods[k] ? periods[k] : "report";
        for (const auto* t : {&byIndex, &byKey}) {
            const double start = cpuSeconds();
            const long long rows = stepThrough(raw, t->statements.back(), bound);
            std::printf("walk %s%s%s, %s: %lld rows, %.2f s cpu\n", label, periods[k] ? ".." : "",
                        periods[k] ? periods[k + 1] : "", t == &byIndex ? "date index" : "whole", rows,
                        cpuSeconds() - start);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication qt(argc, argv);
    if (argc < 2) {
        std::fputs("usage: velta_bench_statement_floor DIR [--walks [FIRST LAST]...]\n", stderr);
        return 2;
    }
    DemoReport demo(QString::fromLocal8Bit(argv[1]));
    db::Query& query = demo.queries.Q_Relatorio;

    auto& connection = dynamic_cast<db::sqlite::SqliteConnection&>(query.database().connection());
    sqlite3* raw = connection.handle();
    const auto catalog = db::sqlite::makeSqliteCatalog(raw);
    const db::sqlite::Translation translation = db::sqlite::translate(query.sqlText(), *catalog);
    const db::sqlite::TranslatedStatement& statement = translation.statements.back();
    const std::vector<db::BoundParam> params = query.params().toBound();

    double start = cpuSeconds();
    const long long floorRows = stepThrough(raw, statement, params);
    const double floorSeconds = cpuSeconds() - start;

    query.close();
    start = cpuSeconds();
    query.open();
    const double querySeconds = cpuSeconds() - start;

    std::printf("rows: %lld (query %d)\n", floorRows, query.recordCount());
    std::printf("floor: %.2f s cpu\n", floorSeconds);
    std::printf("query: %.2f s cpu\n", querySeconds);
    std::printf("query/floor: %.2f\n", floorSeconds > 0 ? querySeconds / floorSeconds : 0.0);
    if (argc > 2 && std::strcmp(argv[2], "--walks") == 0)
        compareWalks(raw, *catalog, query, std::vector<const char*>(argv + 3, argv + argc));
    return 0;
}
