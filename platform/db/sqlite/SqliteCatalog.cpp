// The catalog of the embedded driver: what the Oracle-dialect translation
// asks of the database (schemas, tables and their declared column types,
// package routines, session-private tables), read from SQLite's pragmas and
// from the data dictionary of Dictionary.h. Every value reaches SQL as a
// bound parameter, names included (the table-valued pragma functions take
// them as arguments).

#include "OracleTranslator.h"

#include "Dictionary.h"
#include "../Error.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <QStringList>

namespace db::sqlite {

namespace {

// One prepared statement, finalized on every way out.
class Statement {
public:
    // A failed prepare leaves stmt_ null and fail() throws out of the constructor, so the
    // destructor does not run and there is nothing to finalize.
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds a text; an empty one binds NULL.
    void bind(int index, const QString& value)
    {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite keep its own copy of the bytes. That is needed because
        // utf8 is gone when this method returns, while the statement is stepped later.
        const int rc = value.isEmpty() ? sqlite3_bind_null(stmt_, index)
                                       : sqlite3_bind_text(stmt_, index, utf8.constData(),
                                                           static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            fail();
    }
    // True while the statement stands on a row, false once it is done. Any other result is thrown,
    // so a loop over step() cannot take a failure for the end of the rows.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    // A NULL column yields a null pointer with length 0 and so an empty string; isNull() is what
    // tells the two apart.
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                                 sqlite3_column_bytes(stmt_, column));
    }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    int integer(int column) const { return sqlite3_column_int(stmt_, column); }

private:
    [[noreturn]] void fail() const
    {
        throw db::Error(QStringLiteral("Erro ao ler o catálogo do banco: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Compares the trimmed, upper-cased name. VARCHAR, CHAR and TIMESTAMP match as prefixes, so
// "varchar2(30)" gives Text and "TIMESTAMP(6)" gives DateTime, while the other names must match
// whole. A name that fits nothing gives Unknown, not an error.
FieldKind kindOfReturn(const QString& returnKind)
{
    const QString kind = returnKind.trimmed().toUpper();
    if (kind == QLatin1String("NUMBER") || kind == QLatin1String("INTEGER") || kind == QLatin1String("FLOAT"))
        return FieldKind::Float;
    if (kind == QLatin1String("DATE") || kind.startsWith(QLatin1String("TIMESTAMP")))
        return FieldKind::DateTime;
    if (kind.startsWith(QLatin1String("VARCHAR")) || kind.startsWith(QLatin1String("CHAR"))
        || kind == QLatin1String("CLOB"))
        return FieldKind::Text;
    if (kind == QLatin1String("BLOB"))
        return FieldKind::Blob;
    return FieldKind::Unknown;
}

// Builds a cache key. Upper-casing mirrors the NOCASE comparisons of the queries, so emp and EMP
// share one entry. An empty part keeps its place: an empty schema with emp gives ".EMP", which
// stays apart from "MAIN.EMP".
QString key(std::initializer_list<QString> parts)
{
    QStringList upper;
    for (const QString& p : parts)
        upper << p.toUpper();
    return upper.join(QLatin1Char('.'));
}

// Answers from its hashes when it can and otherwise runs a short-lived Statement. Nothing here
// removes an entry, so an answer once stored holds for the life of the object. The connection is
// borrowed and must stay open as long as the catalog is asked.
class SqliteCatalog : public Catalog {
public:
    explicit SqliteCatalog(sqlite3* db) : db_(db) {}

    bool isSchema(const QString& name) override
    {
        const QString k = name.toUpper();
        if (schemas_.contains(k))
            return true;
        Statement st(db_, "SELECT 1 FROM pragma_database_list WHERE name = ?1 COLLATE NOCASE");
        // An empty name is bound as NULL, which equals nothing, so it is never a schema.
        st.bind(1, name);
        const bool found = st.step();
        // Only what exists is remembered: a schema may still be attached.
        if (found)
            schemas_.insert(k);
        return found;
    }

    std::optional<std::vector<Column>> tableColumns(const QString& schema, const QString& table) override
    {
        const QString k = key({schema, table});
        if (const auto it = tables_.constFind(k); it != tables_.cend())
            return *it;
        std::optional<std::vector<Column>> columns;
        if (schema.isEmpty()) {
            // Without a schema, main is asked before temp, so a table in main hides a temporary
            // one of the same name in this lookup.
            columns = readColumns(QStringLiteral("main"), table);
            if (!columns)
                columns = readColumns(QStringLiteral("temp"), table);
        } else {
            columns = readColumns(schema, table);
        }
        // Only what exists is remembered: a table may still be created.
        if (columns)
            tables_.insert(k, *columns);
        return columns;
    }

    std::optional<QString> privateTable(const QString& owner, const QString& name) override
    {
        const QString k = key({owner, name});
        if (const auto it = privateTables_.constFind(k); it != privateTables_.cend())
            return *it;
        std::optional<QString> result;
        if (hasDictionaryTable(dictionary::kPrivateTables)) {
            Statement st(db_, "SELECT SQLITE_TABLE FROM temp.ORA_PRIVATE_TABLES "
                              "WHERE OWNER = ?1 COLLATE NOCASE AND TABLE_NAME = ?2 COLLATE NOCASE");
            st.bind(1, owner);
            st.bind(2, name);
            if (st.step())
                result = st.text(0);
        }
        // Unlike tableColumns, this stores a miss as well: a row added to the dictionary after the
        // first question about a name is not seen by this object. The same holds for routine().
        privateTables_.insert(k, result);
        return result;
    }

    std::optional<Routine> routine(const QString& owner, const QString& package, const QString& name) override
    {
        const QString k = key({owner, package, name});
        if (const auto it = routines_.constFind(k); it != routines_.cend())
            return *it;
        std::optional<Routine> result;
        if (hasDictionaryTable(dictionary::kRoutines)) {
            // An empty package is bound as NULL, and the ?2 IS NULL branch then finds only
            // routines that belong to no package. A plain equality would lose them, because NULL =
            // NULL is not true in SQL.
            Statement st(db_, "SELECT SQLITE_NAME, RETURN_KIND, MIN_ARGS, MAX_ARGS FROM temp.ORA_ROUTINES "
                              "WHERE OWNER = ?1 COLLATE NOCASE "
                              "AND ((?2 IS NULL AND PACKAGE_NAME IS NULL) OR PACKAGE_NAME = ?2 COLLATE NOCASE) "
                              "AND ROUTINE_NAME = ?3 COLLATE NOCASE");
            st.bind(1, owner);
            st.bind(2, package);
            st.bind(3, name);
            if (st.step()) {
                Routine r;
                r.sqliteName = st.text(0);
                // A NULL kind leaves returnKind as Routine initialises it, instead of passing an
                // empty name to kindOfReturn.
                if (!st.isNull(1))
                    r.returnKind = kindOfReturn(st.text(1));
                r.minArgs = st.integer(2);
                r.maxArgs = st.integer(3);
                result = r;
            }
        }
        routines_.insert(k, result);
        return result;
    }

private:
    std::optional<std::vector<Column>> readColumns(const QString& schema, const QString& table)
    {
        // pragma_table_info takes the schema as its second argument; a name
        // that is no schema reads as no table.
        if (!isSchema(schema))
            return std::nullopt;
        // Ordering by cid keeps the columns in their declared order. The name notnull is quoted
        // because NOTNULL is an SQLite keyword.
        Statement st(db_, "SELECT name, type, \"notnull\" FROM pragma_table_info(?1, ?2) ORDER BY cid");
        st.bind(1, table);
        st.bind(2, schema);
        std::vector<Column> columns;
        while (st.step())
            columns.push_back({st.text(0), st.text(1), st.text(2) == QLatin1String("1")});
        if (columns.empty())
            return std::nullopt;
        return columns;
    }

    // Preparing a query on a missing table fails, and Statement turns that into an exception.
    // Asking the temp schema first lets a connection without the dictionary answer "not found"
    // instead.
    bool hasDictionaryTable(const char* name)
    {
        Statement st(db_, "SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
        st.bind(1, QString::fromLatin1(name));
        return st.step();
    }

    sqlite3* db_;
    QSet<QString> schemas_;
    QHash<QString, std::vector<Column>> tables_;
    QHash<QString, std::optional<QString>> privateTables_;
    QHash<QString, std::optional<Routine>> routines_;
};

} // namespace

std::unique_ptr<Catalog> makeSqliteCatalog(sqlite3* db)
{
    return std::make_unique<SqliteCatalog>(db);
}

} // namespace db::sqlite
