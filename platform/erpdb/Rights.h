#pragma once

struct sqlite3;

namespace erpdb {

struct SessionState;

// Puts the rights of Grants.h in force for every statement of a login that
// does not hold the administrator role: its views of the row-limited tables,
// and a check of every statement SQLite prepares on the connection against
// the grants of the roles the session has enabled (SQLITE_DENY: the driver
// raises ORA-01031). The package routines run with the rights of the
// database, as an Oracle package runs with its owner's. `session` must
// outlive the connection's statements (it does: the routines hold it).
// Throws db::Error.
void restrictSession(sqlite3* db, SessionState& session);

// Marks the package routine running on this session while it lives.
class DefinerRights {
public:
    explicit DefinerRights(SessionState& session);
    ~DefinerRights();
    DefinerRights(const DefinerRights&) = delete;
    DefinerRights& operator=(const DefinerRights&) = delete;

private:
    SessionState& session_;
};

} // namespace erpdb
