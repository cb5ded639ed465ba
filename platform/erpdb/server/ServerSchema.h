#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace erpdb::server {

// One statement of schema.sql as the server runs it, with the schema its
// unqualified names belong to (the server runs it with that search path).
struct ServerStatement {
    QString schema;  // lower case: velta_fin
    QString sql;
};

// A table of schema.sql: where it lives and its columns with their Oracle types.
struct ServerTable {
    QString schema;   // velta_fin
    QString name;     // titulo_pagar
    QString qualified() const { return schema + QLatin1Char('.') + name; }
};

// schema.sql translated for PostgreSQL, mechanically, so that both homes
// keep one source of truth: Oracle's types become PostgreSQL's (NUMBER(p)
// up to 18 digits -> bigint held to p digits, other NUMBER -> numeric,
// VARCHAR2 -> varchar, DATE -> timestamp(0), BLOB -> bytea), an
// index takes its table's schema, ORA_USER() is velta.ora_user(). Names stay
// unquoted, so the server folds them to lower case.
struct ServerSchema {
    std::vector<ServerStatement> tables;   // CREATE TABLE, in the file's order (parents first)
    std::vector<ServerStatement> indexes;  // CREATE INDEX
    std::vector<ServerStatement> views;    // CREATE VIEW
    std::vector<ServerStatement> seeds;    // INSERT of the file's own rows
    std::vector<ServerTable> tableList;    // every table, in the file's order

    // Translates the DDL of schemaSql().
    static ServerSchema fromEmbedded();
    // Translates `sql` (schema.sql's form). Throws db::Error on a statement
    // it does not know.
    static ServerSchema translate(const QString& sql);
};

// True for the Oracle types the server holds as bigint: NUMBER(p) and
// NUMBER(p,0) with p up to 18.
bool isWholeNumberType(const QString& oracleType);

} // namespace erpdb::server
