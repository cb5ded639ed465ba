#pragma once

#include "Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace db {

// Kinds of result columns, as an Oracle client sees them: numbers are floats,
// dates are date-times, texts are texts.
enum class FieldKind { Unknown, Text, Float, Integer, DateTime, Blob };

// Declared types of bind parameters.
enum class ParamType { Unknown, Text, Integer, Float, Date, DateTime, Blob };

const char* kindName(FieldKind k);

struct ColumnInfo {
    QString name;
    FieldKind kind = FieldKind::Unknown;
};

struct BoundParam {
    QString name;        // as written after the colon, matched without regard to case
    ParamType type = ParamType::Unknown;
    Variant value;       // Empty or Null binds NULL; an empty text binds NULL too
};

// Rows of one executed statement, read forwards once.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Reads the next row into `row` (one value per column); false at the end.
    virtual bool fetch(std::vector<Variant>& row) = 0;
};

// One session with a database, speaking the Oracle dialect of the ERP.
class Connection {
public:
    virtual ~Connection() = default;
    // Runs one statement (a query, DML, an anonymous block, SET ROLE). The
    // cursor of a statement that returns no rows has no columns. Parameters
    // bound but absent from the statement are ignored; a parameter of the
    // statement left unbound is an error. Throws db::Error.
    virtual std::unique_ptr<Cursor> execute(const QString& sql, const std::vector<BoundParam>& params) = 0;
    // Rows changed by the last DML statement.
    virtual long long rowsAffected() const = 0;
    // Starts a transaction whose reads all see the database as it was at the
    // first of them, until endSnapshot(); other sessions' commits in between
    // stay unseen. The session's own key lists stay writable. Returns false,
    // starting nothing, when the session is already inside a transaction:
    // its reads then follow that transaction. Throws db::Error.
    virtual bool beginSnapshot() = 0;
    // Ends the snapshot beginSnapshot() started, keeping the key lists'
    // writes; after a failed statement on the server they are undone.
    virtual void endSnapshot() = 0;
};

// Reads through `connection` in one snapshot while it lives (see
// Connection::beginSnapshot); a snapshot already running is left alone.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& connection);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Connection& connection_;
    bool started_;
};

} // namespace db
