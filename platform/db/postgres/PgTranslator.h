#pragma once

// The Oracle-dialect translation of the server home: the shared parser's
// syntax tree emitted as PostgreSQL. Internal to the driver.

#include "../Driver.h"
#include "../oracle/Kind.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db::postgres {

using Kind = db::oracle::Kind;

// What the translation needs to know of the server: tables and their
// columns, session-private tables, package routines and sequences. Names
// come in as the statement spells them (unquoted ones upper case).
class PgCatalog {
public:
    struct Column {
        QString name;        // PostgreSQL's name (lower case for the ERP's tables)
        QString type;        // format_type(): 'numeric(15,2)', 'timestamp(0) without time zone', ...
        bool notNull = false;
    };
    struct Routine {
        QString sqlName;                 // qualified and quoted: "velta_fin"."pkg_titulo_pagar__valor_aberto"
        std::optional<Kind> returnKind;  // empty for a procedure (returns void)
        std::vector<Kind> argKinds;
        int minArgs = 0;
        int maxArgs = 0;
        // Declared as a set (of at most one row): called as a scalar
        // subquery, so that the server may inline a routine of one statement
        // into the calling statement instead of calling it for each row.
        bool rowSet = false;
    };

    virtual ~PgCatalog() = default;
    virtual bool isSchema(const QString& owner) = 0;
    // Columns of owner.table (owner empty: the session's search path).
    virtual std::optional<std::vector<Column>> tableColumns(const QString& owner, const QString& table) = 0;
    // The session's temporary table that stands for owner.name, when there is one.
    virtual std::optional<QString> privateTable(const QString& owner, const QString& name) = 0;
    virtual std::optional<Routine> routine(const QString& owner, const QString& package, const QString& name) = 0;
    // The qualified name of sequence owner.name (owner may be empty), when it exists.
    virtual std::optional<QString> sequence(const QString& owner, const QString& name) = 0;
};

Kind kindOfPgType(const QString& type);

// Kinds of the bound parameters, by upper-case name: a parameter's type in
// PostgreSQL is fixed when the statement is planned, so the translation
// depends on them. Kind::Null for a NULL of no declared type.
using ParamKinds = QHash<QString, Kind>;

struct PgStatement {
    QString sql;                       // parameters as $1 .. $n
    std::vector<QString> paramNames;   // name of $k at k-1, upper case
    std::vector<Kind> paramKinds;      // their kinds as sent
    std::vector<ColumnInfo> columns;   // result columns: Oracle names and kinds
    std::vector<QString> fixedValues;  // values of $1 .. $n taken from the text itself (SET ROLE)
    // The session's private tables it names, as its text names them
    // (pg_temp."clausula_in"): the connection keeps their statistics.
    std::vector<QString> privateTables;
};

struct PgTranslation {
    std::vector<PgStatement> statements;
    // False for statements that carry a secret (SET ROLE ... IDENTIFIED BY):
    // never cached, never logged.
    bool cacheable = true;
};

// Translates one Oracle statement. Throws db::Error with Oracle's codes for
// what Oracle refuses (ORA-00942, ORA-00904, ...) and names the construct
// when it cannot be translated faithfully.
PgTranslation translateForServer(const QString& oracleSql, PgCatalog& catalog, const ParamKinds& params);

} // namespace db::postgres
