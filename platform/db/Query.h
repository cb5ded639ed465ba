#pragma once

#include "Driver.h"
#include "Params.h"
#include "RowStore.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;
class Query;
class QueryReadAhead;

// One column of an open query, read at the query's current row.
class Field {
public:
    Field(Query& owner, int index, ColumnInfo info);

    const QString& fieldName() const { return info_.name; }
    FieldKind kind() const { return info_.kind; }
    int index() const { return index_; }

    QString displayLabel() const { return label_.isEmpty() ? info_.name : label_; }
    void setDisplayLabel(const QString& label) { label_ = label; }
    const QString& displayFormat() const { return format_; }
    void setDisplayFormat(const QString& mask) { format_ = mask; }

    // The value at the query's current row (Null when there is none).
    Variant value() const;
    bool isNull() const { return value().isEmptyOrNull(); }
    QString asString() const;    // plain text form, empty for null
    double asFloat() const;
    int32_t asInteger() const;
    double asDateTime() const;
    // Changes the value in the query's in-memory row.
    void setValue(const Variant& v);

private:
    Query& owner_;
    int index_;
    ColumnInfo info_;
    QString label_;
    QString format_;
};

// A statement holder on a database alias: SQL as lines, named parameters
// derived from the text, open/exec/close, fields, navigation over the rows
// read into memory (which a caller may edit).
class Query {
public:
    // How open() reads the rows.
    enum class Reading {
        // Every row before open() returns.
        Whole,
        // On a thread of its own, while the caller goes through the rows
        // already read: moving to a row waits for that row only, counting
        // the rows waits for the last. A database error in the middle of the
        // rows is thrown where the caller moves on to them.
        Ahead,
        // As Ahead, for a caller that goes through the rows once, forwards,
        // stepping back at most to the row before the current one: the rows
        // before that are let go as it moves on, and reading them again is
        // an error.
        AheadOnce,
    };

    explicit Query(QString databaseName = QStringLiteral("Data_Base"));
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& alias);

    // Changing the SQL closes the query and derives the parameters again,
    // keeping the values of names still present.
    const QStringList& sql() const { return sql_; }
    QString sqlText() const { return sql_.join('\n'); }
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text);  // split at line breaks
    void addSql(const QString& line);
    void clearSql();

    Params& params() { return params_; }
    const Params& params() const { return params_; }
    Param& paramByName(const QString& name) { return params_.byName(name); }

    std::function<void(Query&)> beforeOpen;
    std::function<void(Query&)> afterOpen;

    // Takes effect at the next open(); closing or changing the SQL keeps it.
    void setReading(Reading reading) { reading_ = reading; }
    Reading reading() const { return reading_; }

    void open();
    void execSql();
    void close();
    bool active() const { return active_; }
    long long rowsAffected() const { return rowsAffected_; }

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index);
    Field& fieldByName(const QString& name);   // throws when absent
    // Without regard to case; the first of equal names. Looked up, not
    // searched: callers ask by name for every value they read.
    Field* findField(const QString& name);

    // Navigation. eof() is true after next() from the last row or when empty.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return !hasRow(0); }
    // Waits for the last row while rows are still being read.
    int recordCount() const;
    // The rows read so far, without waiting; all of them once
    // readingRows() is false.
    int rowsRead() const;
    bool readingRows() const { return ahead_ != nullptr; }
    int recNo() const { return current_; }          // 0-based; -1 when empty
    void moveTo(int row);

    // Values come back by value: the rows are held compactly, not as Variants.
    Variant value(int row, int column) const;
    void setValue(int row, int column, const Variant& v);

    // The alias's database object; throws when the alias is unknown.
    Database& database() const;

private:
    friend class Field;
    friend class Database;
    void sqlChanged();
    void requireActive(const char* what) const;
    // Whether `row` exists, waiting for it while rows are being read.
    bool hasRow(int row) const;
    void readAll() const;
    void leftBehind();

    QString databaseName_;
    QStringList sql_;
    Params params_;
    bool active_ = false;
    Database* openOn_ = nullptr;
    long long rowsAffected_ = 0;
    std::vector<std::unique_ptr<Field>> fields_;
    // Field indexes by name as the statement spells it, and case-folded.
    QHash<QString, int> fieldsByName_;
    QHash<QString, int> fieldsByFoldedName_;
    Reading reading_ = Reading::Whole;
    bool letsGo_ = false; // AheadOnce at this open
    // Filled as the caller asks for rows, also through const members.
    mutable RowStore rows_;
    mutable std::unique_ptr<QueryReadAhead> ahead_;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
};

} // namespace db
