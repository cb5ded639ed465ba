#include "Database.h"

#include "Error.h"
#include "Logging.h"
#include "Query.h"
#include "postgres/PgConnection.h"
#include "sqlite/SqliteConnection.h"
#include "velta_db_handle.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

// The alias registry: every live connection object, like the access layer's
// session list. Only the GUI thread touches it.
std::vector<Database*>& registry()
{
    static std::vector<Database*> all;
    return all;
}

} // namespace

Database::Database(const QString& alias) : alias_(alias)
{
    registry().push_back(this);
}

Database::~Database()
{
    unbind();
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Database* Database::find(const QString& alias)
{
    for (Database* d : registry()) {
        if (d->alias_.compare(alias, Qt::CaseInsensitive) == 0)
            return d;
    }
    return nullptr;
}

Database& Database::byAlias(const QString& alias)
{
    if (Database* d = find(alias))
        return *d;
    throw Error(QStringLiteral("Alias de banco de dados desconhecido: %1").arg(alias));
}

void Database::setParams(const QStringList& lines)
{
    if (connected())
        throw Error(QStringLiteral("Os parâmetros de %1 só podem mudar sem conexão").arg(alias_));
    params_ = lines;
}

QString Database::param(const QString& key) const
{
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void Database::bind(const VeltaDbHandle* handle)
{
    if (!handle)
        throw Error(QStringLiteral("Conexão do programa hospedeiro nula"));
    unbind();
    hostAdapter_ = adoptHandle(*handle);
    borrowed_ = hostAdapter_.get();
    current_ = borrowed_;
    qCDebug(lcDb, "%s: bound to the host's connection", qUtf8Printable(alias_));
}

void Database::bind(Connection* borrowed)
{
    if (!borrowed)
        throw Error(QStringLiteral("Conexão do programa hospedeiro nula"));
    unbind();
    borrowed_ = borrowed;
    current_ = borrowed_;
    qCDebug(lcDb, "%s: bound to a connection it does not own", qUtf8Printable(alias_));
}

void Database::unbind()
{
    closeDatasets();
    current_ = nullptr;
    borrowed_ = nullptr;
    hostAdapter_.reset(); // lets go of the host's handle, never closes it
    own_.reset();
}

Connection& Database::connection()
{
    if (current_)
        return *current_;
    if (!opener_)
        throw Error(QStringLiteral("%1 não tem conexão").arg(alias_));
    qCDebug(lcDb, "%s: opening its own connection", qUtf8Printable(alias_));
    own_ = opener_(*this);
    current_ = own_.get();
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            // A session whose set-up failed (role, formats, company) is not
            // usable: drop it so that the next use connects and tries again.
            qCDebug(lcDb, "%s: session set-up failed, connection dropped", qUtf8Printable(alias_));
            current_ = nullptr;
            own_.reset();
            throw;
        }
    }
    return *current_;
}

void Database::closeDatasets()
{
    // close() detaches the query, so work on a copy.
    const std::vector<Query*> open = openQueries_;
    for (Query* q : open)
        q->close();
}

void Database::attach(Query* q)
{
    openQueries_.push_back(q);
}

void Database::detach(Query* q)
{
    openQueries_.erase(std::remove(openQueries_.begin(), openQueries_.end(), q), openQueries_.end());
}

std::unique_ptr<Connection> adoptHandle(const VeltaDbHandle& handle)
{
    if (handle.size < sizeof(VeltaDbHandle) || !handle.driver || !handle.connection)
        throw Error(QStringLiteral("Conexão do programa hospedeiro inválida"));
    if (std::strcmp(handle.driver, VELTA_DB_DRIVER_EMBEDDED) == 0)
        return std::make_unique<sqlite::SqliteConnection>(static_cast<sqlite3*>(handle.connection), false);
    if (std::strcmp(handle.driver, VELTA_DB_DRIVER_SERVER) == 0)
        return postgres::adopt(static_cast<PGconn*>(handle.connection));
    throw Error(QStringLiteral("Driver de banco de dados desconhecido: %1").arg(QString::fromUtf8(handle.driver)));
}

} // namespace db
