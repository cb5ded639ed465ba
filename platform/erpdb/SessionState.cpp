#include "SessionState.h"

#include "Routines.h"

#include <sqlite3.h>

namespace erpdb {

sqlite3_stmt* StatementCache::get(sqlite3* db, const char* sql)
{
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return found->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throwRecursiveSqlError(db);
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

} // namespace erpdb
