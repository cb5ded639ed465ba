#pragma once

#include <QSet>
#include <QString>

#include <span>

namespace erpdb {

// What a role may do with a table or view, as Oracle's object privileges.
enum Privilege : unsigned { kSelect = 1, kInsert = 2, kUpdate = 4, kDelete = 8 };
inline constexpr unsigned kReadWrite = kSelect | kInsert | kUpdate | kDelete;

// The grantee every session holds, before and after SET ROLE.
inline constexpr const char* kPublic = "PUBLIC";

// One grant: `schema` is the name the file is attached under ("temp" for a
// session's own tables).
struct TableGrant {
    const char* grantee;
    const char* schema;
    const char* table;
    unsigned privileges;
};

// A table that a login without the administrator role reads only in the
// rows that `condition` (SQL over the table's own columns) keeps: through a
// view of the session's temp schema that takes the table's name in every
// statement of that login.
struct RowLimit {
    const char* schema;
    const char* table;
    const char* condition;
};

// Every grant of the database's roles (the administrator's role holds every
// right and is not listed).
std::span<const TableGrant> tableGrants();
std::span<const RowLimit> rowLimits();

// True when a session that has enabled `roles` holds `privilege` on the
// table; names are matched without regard to case.
bool holdsPrivilege(const QSet<QString>& roles, const QString& schema, const QString& table, Privilege privilege);

// The name of a limited table's view in the temp schema: VELTA_FIN$TITULO_PAGAR.
QString rowLimitView(const RowLimit& limit);

} // namespace erpdb
