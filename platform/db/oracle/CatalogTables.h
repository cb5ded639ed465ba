#pragma once

// Tables as Oracle finds them: a session-private table first, then the
// owner's table or view. Each home's catalog answers with its own Column;
// anything with isSchema, tableColumns and privateTable does.

#include "OracleAst.h"
#include "SemanticErrors.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace db::oracle {

template <class Catalog>
struct CatalogTable {
    QString owner;                       // as written; empty for the session's own
    QString name;
    std::optional<QString> privateName;  // the session-private table it stands for
    std::vector<typename Catalog::Column> columns;
};

// OWNER.NAME or NAME (ORA-00942 when there is no such table, or the owner is
// no schema). The catalog keeps session-private tables in `privateSchema`.
template <class Catalog>
CatalogTable<Catalog> lookupTable(Catalog& catalog, const ast::DottedName& table, const QString& privateSchema)
{
    if (table.size() > 2)
        throw tableMissing();
    CatalogTable<Catalog> t;
    t.owner = table.size() == 2 ? table[0].text : QString();
    t.name = table.back().text;
    std::optional<std::vector<typename Catalog::Column>> columns;
    t.privateName = catalog.privateTable(t.owner, t.name);
    if (t.privateName) {
        columns = catalog.tableColumns(privateSchema, *t.privateName);
    } else {
        if (!t.owner.isEmpty() && !catalog.isSchema(t.owner))
            throw tableMissing();
        columns = catalog.tableColumns(t.owner, t.name);
    }
    if (!columns)
        throw tableMissing();
    t.columns = std::move(*columns);
    return t;
}

} // namespace db::oracle
