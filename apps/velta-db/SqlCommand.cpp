#include "Commands.h"

#include "apps/common/CommandLine.h"
#include "apps/common/Console.h"
#include "apps/common/HostSession.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/Settings.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr const char* kAlias = "VELTA_DB";

void fail(const QString& message)
{
    // No prefix: a database error starts with its Oracle code.
    apps::printErr(message + QLatin1Char('\n'));
}

// Everything written by the statement is undone unless it succeeds. The
// embedded files need a savepoint for it: a block's steps run one by one
// there. On the server every statement, and every block, is one transaction.
class Savepoint {
public:
    explicit Savepoint(sqlite3* db) : db_(db) { run("SAVEPOINT velta_db_sql"); }
    ~Savepoint()
    {
        if (!released_) {
            run("ROLLBACK TO velta_db_sql");
            run("RELEASE velta_db_sql");
        }
    }
    void release()
    {
        run("RELEASE velta_db_sql");
        released_ = true;
    }

private:
    void run(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    sqlite3* db_;
    bool released_ = false;
};

// The administrator's session on the database a folder or a server address
// names, with the savepoint the embedded files need.
class StatementSession {
public:
    StatementSession(const QString& target, const erpdb::Settings& settings)
    {
        if (db::postgres::isServerAddress(target)) {
            connection_ = erpdb::openConnection(target, settings.adminUser, settings.adminPassword);
            return;
        }
        handle_.reset(erpdb::open(target, settings.adminUser, settings.adminPassword));
        connection_ = std::make_unique<db::sqlite::SqliteConnection>(handle_.get(), false);
    }
    ~StatementSession()
    {
        savepoint_.reset();
        connection_.reset(); // the driver goes first, then the handle closes
    }
    StatementSession(const StatementSession&) = delete;
    StatementSession& operator=(const StatementSession&) = delete;

    db::Connection& connection() { return *connection_; }
    void startStatement()
    {
        if (handle_)
            savepoint_ = std::make_unique<Savepoint>(handle_.get());
    }
    void keepStatement()
    {
        if (savepoint_)
            savepoint_->release();
    }

private:
    erpdb::Handle handle_;
    std::unique_ptr<db::Connection> connection_;
    std::unique_ptr<Savepoint> savepoint_;
};

bool returnsRows(const QString& statement)
{
    static const QRegularExpression kQueryHead(QStringLiteral("^\\s*(\\(\\s*)*(SELECT|WITH)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    return kQueryHead.match(statement).hasMatch();
}

void printRows(db::Query& q)
{
    QStringList header;
    for (int c = 0; c < q.fieldCount(); ++c)
        header << QStringLiteral("%1:%2").arg(q.field(c).fieldName(), QLatin1String(db::kindName(q.field(c).kind())));
    apps::printOut(header.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << q.field(c).asString();
        apps::printOut(cells.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    }
}

} // namespace

int runSql(const QStringList& args)
{
    apps::CommandLine line({{{QStringLiteral("param")}, QStringLiteral("NOME=VALOR"),
                             QStringLiteral("valor de um parâmetro do comando (texto)")}});
    if (!line.parse(args, QStringLiteral("argumento inesperado: %1"))) {
        fail(line.error());
        return 2;
    }
    if (line.answerHelpOrVersion(QStringLiteral("velta-db"), veltaDbUsage()))
        return 0;
    const QStringList positional = line.positional();
    if (positional.size() < 2) {
        fail(QStringLiteral("uso: velta-db sql DIR|URI 'COMANDO' [--param NOME=VALOR ...]"));
        return 2;
    }
    if (positional.size() > 2) {
        fail(QStringLiteral("argumento inesperado: %1").arg(positional[2]));
        return 2;
    }
    // A folder is the embedded database, a server address the PostgreSQL one.
    const QString target = positional[0];
    const QString statement = positional[1];
    std::vector<std::pair<QString, QString>> params;
    for (const QString& param : line.values(QStringLiteral("param"))) {
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            fail(QStringLiteral("argumento inesperado: --param %1").arg(param));
            return 2;
        }
        params.emplace_back(param.left(eq), param.mid(eq + 1));
    }

    const QString settingsFile = settingsFileFor(target);
    const erpdb::Settings settings = erpdb::Settings::load(settingsFile);
    try {
        settings.requireAccount(settingsFile);
        StatementSession session(target, settings);
        db::Database database(QString::fromLatin1(kAlias));
        database.bind(&session.connection());
        startHostSession(QString::fromLatin1(kAlias), settings.rolePassword, 1);

        session.startStatement();
        db::Query q(QString::fromLatin1(kAlias));
        q.setSqlText(statement);
        for (const auto& [name, value] : params)
            q.paramByName(name).setAsString(value);
        if (returnsRows(statement)) {
            q.open();
            printRows(q);
            q.close();
        } else {
            q.execSql();
            apps::printOut(QStringLiteral("%1 linha(s) afetada(s)\n").arg(q.rowsAffected()));
        }
        session.keepStatement();
        database.unbind();
    } catch (const db::Error& e) {
        fail(e.message());
        return 1;
    }
    return apps::standardOutputWritten(QStringLiteral("velta-db")) ? 0 : 1;
}
