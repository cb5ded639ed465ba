#pragma once

#include "../Driver.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace db::sqlite {

// What the translation needs to know of the database: schemas, tables and
// their declared column types, routines of the data dictionary.
class Catalog {
public:
    struct Column {
        QString name;        // as stored (upper case for the ERP's tables)
        QString declType;    // 'NUMBER', 'DATE', 'VARCHAR2(60)', 'BLOB', ...
        bool notNull = false;   // declared NOT NULL
    };
    struct Routine {
        QString sqliteName;
        std::optional<FieldKind> returnKind;   // empty for a procedure
        int minArgs = 0;
        int maxArgs = 0;
    };

    virtual ~Catalog() = default;
    virtual bool isSchema(const QString& name) = 0;
    // Columns of `schema.table` (schema may be empty: main, then temp); empty
    // optional when there is no such table or view.
    virtual std::optional<std::vector<Column>> tableColumns(const QString& schema, const QString& table) = 0;
    // The SQLite name of a session-private table, when owner.name is one.
    virtual std::optional<QString> privateTable(const QString& owner, const QString& name) = 0;
    // owner.package.name or owner.name (package empty).
    virtual std::optional<Routine> routine(const QString& owner, const QString& package, const QString& name) = 0;
};

// A catalog read from an open SQLite connection (pragmas and the data
// dictionary of Dictionary.h), cached until invalidate().
std::unique_ptr<Catalog> makeSqliteCatalog(sqlite3* db);

// One SQLite statement produced from the Oracle text.
struct TranslatedStatement {
    QString sql;                        // SQLite text, parameters as ?1 .. ?n
    std::vector<QString> paramNames;    // name of ?k at k-1, upper case
    std::vector<ColumnInfo> columns;    // result columns: Oracle names and kinds
    // For a column that is a bare parameter (kind Unknown), the parameter's
    // name: its kind comes from the type it is bound with.
    std::vector<QString> columnParams;
    // Values of ?1 .. ?n taken from the text itself (SET ROLE's role and
    // password), in place of named parameters: a secret never enters the SQL.
    std::vector<QString> fixedValues;
};

// A statement, or the steps of an anonymous block, in order.
struct Translation {
    std::vector<TranslatedStatement> statements;
    // False for statements that carry a secret (SET ROLE ... IDENTIFIED BY):
    // the connection must not keep them in its cache.
    bool cacheable = true;
};

// Translates one Oracle statement. Throws db::Error naming the construct when
// it cannot be translated faithfully (an outer-join marker it cannot place,
// an unknown package, unsupported syntax) and Oracle-style errors for what
// Oracle itself would refuse (unknown table: ORA-00942, ...).
Translation translate(const QString& oracleSql, Catalog& catalog);

// Registers the dialect's built-in functions (NVL, DECODE, TO_CHAR, TRUNC,
// SUBSTR, TRIM, UPPER, LOWER, concatenation, conversions, SYSDATE, ...) on a
// connection. Must run once per connection before any translated statement.
void registerOracleFunctions(sqlite3* db);

} // namespace db::sqlite
