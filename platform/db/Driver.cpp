#include "Driver.h"

#include "Error.h"
#include "Logging.h"

namespace db {

const char* kindName(FieldKind k)
{
    switch (k) {
    case FieldKind::Unknown: return "UNKNOWN";
    case FieldKind::Text: return "TEXT";
    case FieldKind::Float: return "FLOAT";
    case FieldKind::Integer: return "INTEGER";
    case FieldKind::DateTime: return "DATETIME";
    case FieldKind::Blob: return "BLOB";
    }
    return "?";
}

ReadSnapshot::ReadSnapshot(Connection& connection)
    : connection_(connection), started_(connection.beginSnapshot())
{
}

ReadSnapshot::~ReadSnapshot()
{
    if (!started_)
        return;
    try {
        connection_.endSnapshot();
    } catch (const Error& e) {
        // Nothing but the session's key lists was written in it; the next
        // statement meets whatever broke the session.
        qCWarning(lcDb).noquote() << "ending a read snapshot failed:" << e.message();
    }
}

} // namespace db
