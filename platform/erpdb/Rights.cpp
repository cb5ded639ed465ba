#include "Rights.h"

#include "ErpDatabase.h"
#include "Grants.h"
#include "SessionState.h"

#include <QString>

#include <sqlite3.h>

namespace erpdb {

namespace {

// The raw message of a write into a limited view, should one get past the
// check (the view is never writable).
constexpr const char* kInsufficientPrivileges = "ORA-01031: privilégios insuficientes";

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

bool isLimitedTable(const QString& schema, const QString& table)
{
    for (const RowLimit& limit : rowLimits()) {
        if (schema.compare(QLatin1String(limit.schema), Qt::CaseInsensitive) == 0
            && table.compare(QLatin1String(limit.table), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A view of the temp schema stands for the table it limits.
const RowLimit* limitOfView(const QString& schema, const QString& view)
{
    if (schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) != 0)
        return nullptr;
    for (const RowLimit& limit : rowLimits()) {
        if (view.compare(rowLimitView(limit), Qt::CaseInsensitive) == 0)
            return &limit;
    }
    return nullptr;
}

bool mayUse(const SessionState& session, const char* schemaName, const char* tableName, Privilege privilege)
{
    const QString schema = text(schemaName);
    const QString table = text(tableName);
    // SQLite's own catalog (the statements' translation reads it) and the
    // read-only table-valued pragmas (pragma_table_info); SQLite itself
    // refuses writes to its catalog.
    if (table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return privilege == kSelect || table == QLatin1String("sqlite_master")
            || table == QLatin1String("sqlite_temp_master");
    if (table.startsWith(QLatin1String("pragma_"), Qt::CaseInsensitive))
        return privilege == kSelect;
    if (const RowLimit* limit = limitOfView(schema, table))
        return holdsPrivilege(session.roles, QLatin1String(limit->schema), QLatin1String(limit->table), privilege);
    // A limited table is read through its view, never straight.
    if (isLimitedTable(schema, table))
        return false;
    return holdsPrivilege(session.roles, schema, table, privilege);
}

// The pragmas that only read the catalog, which the statements' translation
// asks through their table-valued functions (pragma_table_info).
bool isCatalogPragma(const char* name)
{
    for (const char* pragma : {"database_list", "table_info", "table_xinfo"}) {
        if (sqlite3_stricmp(name, pragma) == 0)
            return true;
    }
    return false;
}

// SQLite's authorizer: called while a statement is prepared, once per
// table, column and action it touches.
int authorize(void* data, int action, const char* arg1, const char* arg2, const char* arg3, const char* inner)
{
    Q_UNUSED(arg2);
    const auto& session = *static_cast<const SessionState*>(data);
    if (session.definerCalls > 0)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK;
    case SQLITE_READ:
        // Inside a view or a trigger, which only the administrator creates:
        // the check of the view itself has decided.
        if (inner)
            return SQLITE_OK;
        return mayUse(session, arg3, arg1, kSelect) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
        return mayUse(session, arg3, arg1, kInsert) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_UPDATE:
        return mayUse(session, arg3, arg1, kUpdate) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DELETE:
        return mayUse(session, arg3, arg1, kDelete) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
        return isCatalogPragma(arg1) ? SQLITE_OK : SQLITE_DENY;
    default:
        // Definitions, the other pragmas, ATTACH and DETACH are the
        // administrator's.
        return SQLITE_DENY;
    }
}

// The limited table's view, unwritable, under the table's own name for the
// statements of this session.
void createRowLimitView(sqlite3* db, const RowLimit& limit)
{
    // Every part is one of Grants.cpp's constants.
    const QString view = QLatin1Char('"') + rowLimitView(limit) + QLatin1Char('"');
    QString sql = QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3 WHERE %4;\n")
                      .arg(view, QLatin1String(limit.schema), QLatin1String(limit.table), QLatin1String(limit.condition));
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        sql += QStringLiteral("CREATE TEMP TRIGGER \"%1$%2\" INSTEAD OF %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END;\n")
                   .arg(rowLimitView(limit), QLatin1String(event), view, QString::fromUtf8(kInsufficientPrivileges));
    }
    sql += QStringLiteral("INSERT INTO temp.ORA_PRIVATE_TABLES (OWNER, TABLE_NAME, SQLITE_TABLE) VALUES ('%1', '%2', '%3');")
               .arg(QLatin1String(limit.schema), QLatin1String(limit.table), rowLimitView(limit));
    execScript(db, sql.toUtf8().constData());
}

} // namespace

void restrictSession(sqlite3* db, SessionState& session)
{
    for (const RowLimit& limit : rowLimits())
        createRowLimitView(db, limit);
    sqlite3_set_authorizer(db, authorize, &session);
}

DefinerRights::DefinerRights(SessionState& session) : session_(session)
{
    ++session_.definerCalls;
}

DefinerRights::~DefinerRights()
{
    --session_.definerCalls;
}

} // namespace erpdb
