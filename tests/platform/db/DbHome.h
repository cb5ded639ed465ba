#pragma once

// The two homes of the database layer for tests that must hold on both: the
// embedded database (SQLite files, here in memory) and a PostgreSQL server
// (a database of its own on the test cluster, created for the test and
// dropped after it, so that tests running side by side never meet).

#include "platform/db/Driver.h"

#include <QString>

#include <memory>

namespace testsupport {

enum class HomeKind { Embedded, Server };

class DbHome {
public:
    virtual ~DbHome() = default;
    virtual HomeKind kind() const = 0;
    // A session speaking the ERP's dialect, with the test's schemas.
    virtual db::Connection& connection() = 0;
    // Creates the test's tables: `embeddedDdl` on the embedded home (SQLite
    // with Oracle type names, the schemas already attached), `serverDdl` on
    // the server (PostgreSQL, the schemas already made).
    virtual void createTables(const char* embeddedDdl, const char* serverDdl) = 0;
    // Opens a further session on the same database (the server only; the
    // embedded home's in-memory database has one session).
    virtual std::unique_ptr<db::Connection> openSession() = 0;
};

// Throws std::runtime_error when the home cannot be made (on the server:
// no test cluster configured).
std::unique_ptr<DbHome> makeHome(HomeKind kind);

const char* homeName(HomeKind kind);

} // namespace testsupport
