/*
 * Runs Oracle SQL on an SQLite connection and hands the rows back through a cursor. execute()
 * takes the translation of the text, from the cache or freshly made, then prepares, binds and
 * steps its statements in order; the last one, if it has result columns, moves into a SqliteCursor
 * that reads on from the row already reached. Failures of SQLite calls that are checked here pass
 * through errorFrom, which gives them Oracle codes. The snapshot methods wrap several reads in one
 * transaction and work only as a pair.
 */
#include "SqliteConnection.h"

#include "../Error.h"
#include "../Logging.h"
#include "OracleDateFormat.h"
#include "OracleTranslator.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QStringList>

#include <cstring>

namespace db::sqlite {

namespace {

// Turns an SQLite failure into the database's error. Messages raised by our
// functions already carry the Oracle form "ORA-nnnnn: text"; constraint
// failures of the engine get the codes an Oracle server gives them.
Error errorFrom(sqlite3* db)
{
    // SQLite keeps only the outcome of the latest call on the connection, so this function has to
    // run before any other call on db, a rollback or finalize included.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    static const QRegularExpression oracleForm(QStringLiteral("^(ORA|PLS)-(\\d{5}): "));
    // The code is taken from the digits and the text is kept whole: "ORA-01403: ..." gives 1403,
    // and "PLS-00306: ..." gives 306 with its prefix surviving only in the message.
    if (const auto m = oracleForm.match(message); m.hasMatch())
        return Error(message, m.captured(2).toInt());

    // The constraint kinds differ only in the extended code; the primary code is SQLITE_CONSTRAINT
    // for each of them. The checks further down use sqlite3_errcode for the broader classes.
    switch (sqlite3_extended_errcode(db)) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return Error::oracle(1, QStringLiteral("restrição exclusiva violada (%1)").arg(message));
    case SQLITE_CONSTRAINT_NOTNULL:
        return Error::oracle(1400, QStringLiteral("não é possível inserir NULL em (%1)").arg(message));
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return Error::oracle(2291, QStringLiteral("restrição de integridade violada - chave mãe não localizada"));
    case SQLITE_CONSTRAINT_CHECK:
        return Error::oracle(2290, QStringLiteral("restrição de verificação violada (%1)").arg(message));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error::oracle(54, QStringLiteral("o recurso está ocupado"));
    default:
        break;
    }
    switch (sqlite3_errcode(db)) {
    case SQLITE_AUTH:
        // The database's check of the login's rights refused the statement.
        return Error::oracle(1031, QStringLiteral("privilégios insuficientes"));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Error::damaged(QString(), message);
    default:
        break;
    }
    if (sqlite3_errcode(db) == SQLITE_READONLY)
        return Error::oracle(16000, QStringLiteral("banco de dados aberto para acesso somente de leitura"));
    // SQLite's own limits of nesting (its parser's stack, the depth of an
    // expression) refuse a statement the translation let through.
    if (message.contains(QLatin1String("parser stack overflow"))
        || message.contains(QLatin1String("Expression tree is too large")))
        return Error::oracle(36, QStringLiteral("comando SQL aninhado demais para o banco embutido (%1)").arg(message));
    // SQLite checks an ORDER BY position against the select list itself.
    if (message.contains(QLatin1String("ORDER BY term out of range")))
        return Error::oracle(1785, QStringLiteral("item ORDER BY deve ser o número de uma expressão da lista SELECT"));
    // Whatever was not recognised above becomes code 600 and keeps SQLite's own message for
    // diagnosis.
    return Error::oracle(600, QStringLiteral("erro interno: %1").arg(message));
}

// Owns one prepared statement and reports failures as Oracle errors. It is not copyable, since two
// owners would finalize the same handle twice. A SqliteCursor takes it over by unique_ptr when
// rows are still to be read.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : db_(db)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt_, nullptr) != SQLITE_OK)
            throw errorFrom(db);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // List positions start at 0 and SQLite's placeholders at 1, so fixedValues[0] goes to ?1. Each
    // name the statement uses must be among params, else error 1008 is thrown; a parameter that it
    // does not name is ignored.
    void bind(const TranslatedStatement& t, const std::vector<BoundParam>& params)
    {
        for (size_t k = 0; k < t.fixedValues.size(); ++k)
            bindValue(static_cast<int>(k) + 1, Variant::fromString(t.fixedValues[k]));
        for (size_t k = 0; k < t.paramNames.size(); ++k) {
            const BoundParam* p = find(params, t.paramNames[k]);
            if (!p)
                throw Error::oracle(1008, QStringLiteral("nem todas as variáveis são limitadas"));
            bindValue(static_cast<int>(k) + 1, p->value);
        }
    }

    // SQLITE_ROW or SQLITE_DONE; throws on failure.
    int step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw errorFrom(db_);
        return rc;
    }

    sqlite3_stmt* get() const { return stmt_; }

private:
    static const BoundParam* find(const std::vector<BoundParam>& params, const QString& name)
    {
        for (const BoundParam& p : params) {
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                return &p;
        }
        return nullptr;
    }

    // Stores a value in the SQLite form that readColumn expects back: dates and floats as doubles,
    // booleans as 1 or 0, whole numbers as 64-bit integers. Text and bytes are copied by
    // SQLITE_TRANSIENT, as the local arrays end before the statement is stepped.
    void bindValue(int index, const Variant& v)
    {
        int rc = SQLITE_OK;
        switch (v.type()) {
        case VarType::Empty:
        case VarType::Null:
            rc = sqlite3_bind_null(stmt_, index);
            break;
        case VarType::AnsiString:
        case VarType::UnicodeString: {
            const QByteArray text = v.toString().toUtf8();
            // Oracle has no empty text: '' is NULL.
            rc = text.isEmpty() ? sqlite3_bind_null(stmt_, index)
                                : sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()),
                                                    SQLITE_TRANSIENT);
            break;
        }
        case VarType::Bytes: {
            const QByteArray bytes = v.toBytes();
            rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case VarType::Boolean:
            rc = sqlite3_bind_int(stmt_, index, v.toBool() ? 1 : 0);
            break;
        case VarType::Int16:
        case VarType::Int32:
        case VarType::UInt8:
        case VarType::Int64:
            rc = sqlite3_bind_int64(stmt_, index, v.toInt64());
            break;
        case VarType::DateTime:
            checkDateRange(v.toDouble());   // a DATE holds the years 1 to 9999 only
            rc = sqlite3_bind_double(stmt_, index, v.toDouble());
            break;
        default: // floats, currency
            rc = sqlite3_bind_double(stmt_, index, v.toDouble());
            break;
        }
        if (rc != SQLITE_OK)
            throw errorFrom(db_);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Converts one column of the current row, led by the kind the translation expects and checked
// against the type SQLite actually stored. The stored type is read first, because SQLite leaves it
// undefined once sqlite3_column_text has converted a value. A number in a Text column comes out as
// its text, so 42 gives "42".
Variant readColumn(sqlite3_stmt* stmt, int i, FieldKind kind)
{
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL)
        return Variant::null();
    switch (kind) {
    case FieldKind::Float:
    case FieldKind::Integer:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return Variant::fromDouble(sqlite3_column_double(stmt, i));
        break;
    case FieldKind::DateTime:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return Variant::fromDateTime(sqlite3_column_double(stmt, i));
        break;
    case FieldKind::Unknown:
        // A column whose kind the statement does not fix (a NULL literal):
        // numbers read as numbers.
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return Variant::fromDouble(sqlite3_column_double(stmt, i));
        break;
    case FieldKind::Blob:
        return Variant::fromBytes(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                             sqlite3_column_bytes(stmt, i)));
    default:
        break;
    }
    if (type == SQLITE_BLOB)
        return Variant::fromBytes(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                             sqlite3_column_bytes(stmt, i)));
    // Only stored text can get here with a numeric or date kind, since NULL, numbers and blobs
    // have returned above. Text such as 'abc' in a number column therefore raises 1722 and is not
    // read as 0.
    if (kind == FieldKind::Float || kind == FieldKind::Integer || kind == FieldKind::DateTime)
        throw Error::oracle(1722, QStringLiteral("número inválido"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                           sqlite3_column_bytes(stmt, i));
    // Mirrors bindValue: empty text is NULL on the way out as well as on the way in.
    return text.isEmpty() ? Variant::null() : Variant::fromString(text);
}

// Reads one row behind the engine: pending_ says that the statement stands on a row not yet handed
// out, and execute() has already made the first step. The cursor owns its statement, so it must be
// destroyed before a connection that owns its handle, whose destructor finalizes the statements
// still open.
class SqliteCursor : public Cursor {
public:
    SqliteCursor(std::unique_ptr<Statement> stmt, std::vector<ColumnInfo> columns, bool hasRow)
        : stmt_(std::move(stmt)), columns_(std::move(columns)), pending_(hasRow)
    {
    }

    const std::vector<ColumnInfo>& columns() const override { return columns_; }

    bool fetch(std::vector<Variant>& row) override
    {
        // Once the rows have run out the statement must not be stepped again, as SQLite would
        // restart the query from its first row.
        if (!pending_)
            return false;
        row.resize(columns_.size());
        lastTexts_.resize(columns_.size());
        sqlite3_stmt* stmt = stmt_->get();
        for (size_t i = 0; i < columns_.size(); ++i) {
            const int column = static_cast<int>(i);
            LastText& last = lastTexts_[i];
            const bool text = columns_[i].kind == FieldKind::Text && sqlite3_column_type(stmt, column) == SQLITE_TEXT;
            // Compares raw bytes before converting. For the rows 'A', 'A', NULL, 'A' the second
            // reuses the first value, the NULL clears held, and the fourth is converted again.
            if (text && last.held && last.is(stmt, column)) {
                row[i] = last.value; // shares the characters
                continue;
            }
            row[i] = readColumn(stmt, column, columns_[i].kind);
            // Empty text has become a null Variant by now, so it is not held and the next row is
            // read afresh.
            last.held = text && row[i].isText();
            if (last.held) {
                const int size = sqlite3_column_bytes(stmt, column);
                last.bytes.resize(size); // keeps its room
                std::memcpy(last.bytes.data(), sqlite3_column_text(stmt, column), static_cast<size_t>(size));
                last.value = row[i];
            }
        }
        // The step comes after all columns are read, because it invalidates the pointers SQLite
        // returned for them. Stepping ahead also lets the statement reach its end together with
        // the last row, without a further call to fetch.
        pending_ = stmt_->step() == SQLITE_ROW;
        return true;
    }

private:
    // A text column often repeats the previous row's value (rows come sorted
    // by what they share): the same bytes are not converted again.
    struct LastText {
        bool held = false;
        QByteArray bytes; // as the engine gave them
        Variant value;

        bool is(sqlite3_stmt* stmt, int column) const
        {
            const int size = sqlite3_column_bytes(stmt, column);
            return size == bytes.size()
                && std::memcmp(sqlite3_column_text(stmt, column), bytes.constData(), static_cast<size_t>(size)) == 0;
        }
    };

    std::unique_ptr<Statement> stmt_;
    std::vector<ColumnInfo> columns_;
    bool pending_;
    std::vector<LastText> lastTexts_;
};

// The declared type decides; the value is looked at only when that type is Unknown. An undeclared
// value that is neither date, number nor text leaves the kind Unknown, and readColumn then goes by
// the stored type.
FieldKind kindOfBound(const BoundParam& p)
{
    switch (p.type) {
    case ParamType::Date:
    case ParamType::DateTime:
        return FieldKind::DateTime;
    case ParamType::Integer:
    case ParamType::Float:
        return FieldKind::Float;
    case ParamType::Text:
        return FieldKind::Text;
    case ParamType::Blob:
        return FieldKind::Blob;
    case ParamType::Unknown:
        break;
    }
    if (p.value.isDateTime())
        return FieldKind::DateTime;
    if (p.value.isNumeric())
        return FieldKind::Float;
    return p.value.isText() ? FieldKind::Text : FieldKind::Unknown;
}

// The result columns, with the kind of a selected bare parameter taken from
// the type it is bound with.
std::vector<ColumnInfo> resultColumns(const TranslatedStatement& ts, const std::vector<BoundParam>& params)
{
    // Works on a copy, because the translation may be cached and run again with other types: the
    // same selected parameter can be a date in one run and text in the next. Columns whose kind
    // the translation already knows are left alone.
    std::vector<ColumnInfo> columns = ts.columns;
    for (size_t i = 0; i < columns.size() && i < ts.columnParams.size(); ++i) {
        if (columns[i].kind != FieldKind::Unknown || ts.columnParams[i].isEmpty())
            continue;
        for (const BoundParam& p : params) {
            if (p.name.compare(ts.columnParams[i], Qt::CaseInsensitive) == 0)
                columns[i].kind = kindOfBound(p);
        }
    }
    return columns;
}

// What execute() returns when the last statement has no result columns, so that callers get a
// cursor in either case.
class EmptyCursor : public Cursor {
public:
    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<Variant>&) override { return false; }

private:
    std::vector<ColumnInfo> columns_;
};

void execOrThrow(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw errorFrom(db);
}

} // namespace

// The settings made here also apply to a borrowed connection, and the destructor does not put them
// back.
SqliteConnection::SqliteConnection(sqlite3* db, bool owns) : db_(db), owns_(owns)
{
    // A misspelt name in double quotes must be an error, never a string.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerOracleFunctions(db_);
    catalog_ = makeSqliteCatalog(db_);
}

SqliteConnection::~SqliteConnection()
{
    catalog_.reset();
    if (!owns_)
        return;
    // Functions registered on the connection may keep prepared statements of
    // their own; finalize them so that closing really closes.
    while (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr))
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

// Looks the text up exactly as written, so a change of case or spacing makes a separate entry. The
// reference points into an object held by a shared_ptr, in cache_ or in uncached_, so growth of
// the hash does not move it. An uncacheable translation lives only until uncached_ is reset or
// replaced.
const Translation& SqliteConnection::translation(const QString& sql)
{
    if (const auto it = cache_.constFind(sql); it != cache_.constEnd())
        return **it;
    auto fresh = std::make_shared<const Translation>(translate(sql, *catalog_));
    if (!fresh->cacheable) {
        uncached_ = fresh;
        return *uncached_;
    }
    cache_.insert(sql, fresh);
    return *fresh;
}

std::unique_ptr<Cursor> SqliteConnection::execute(const QString& sql, const std::vector<BoundParam>& params)
{
    const Translation& t = translation(sql);
    rowsAffected_ = 0;
    std::unique_ptr<Cursor> result = std::make_unique<EmptyCursor>();
    for (size_t i = 0; i < t.statements.size(); ++i) {
        const TranslatedStatement& ts = t.statements[i];
        // A statement that carries a secret is not cached and not shown.
        if (t.cacheable)
            qCDebug(lcDbSql).noquote() << ts.sql;
        else
            qCDebug(lcDbSql, "(a statement with a password, not shown)");
        // Each statement is prepared only after the one before it has run, since SQLite resolves
        // names while preparing and a later statement may use what an earlier one created.
        auto stmt = std::make_unique<Statement>(db_, ts.sql);
        stmt->bind(ts, params);
        // The first step happens here even for a query, so an error in reaching its first row
        // comes from execute() and not from fetch().
        const int rc = stmt->step();
        const bool last = i + 1 == t.statements.size();
        if (last && !ts.columns.empty()) {
            result = std::make_unique<SqliteCursor>(std::move(stmt), resultColumns(ts, params), rc == SQLITE_ROW);
        } else {
            // A statement whose rows nobody reads is still stepped to its end, since the rows not
            // stepped over would never be evaluated.
            for (int r = rc; r == SQLITE_ROW;)
                r = stmt->step();
            rowsAffected_ = sqlite3_changes64(db_);
        }
    }
    // From here on t may refer to a destroyed translation. The cursor is not affected, as
    // resultColumns gave it its own copy of the columns.
    uncached_.reset();
    return result;
}

// Returns true only if it opened the transaction itself. Inside a transaction that is already open
// it does nothing and returns false, and the caller must then leave endSnapshot() alone.
bool SqliteConnection::beginSnapshot()
{
    if (!sqlite3_get_autocommit(db_))
        return false;
    // A plain BEGIN is deferred: it fixes no view of the data until something is read, which is
    // why the reads below follow at once.
    execOrThrow(db_, QStringLiteral("BEGIN"));
    try {
        // Each schema is a file of its own with its own log, whose snapshot
        // would start at its first read: read every file now, so that all
        // of them show one moment.
        QStringList files;
        sqlite3_stmt* list = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA database_list", -1, &list, nullptr) != SQLITE_OK)
            throw errorFrom(db_);
        while (sqlite3_step(list) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
            // The temp schema belongs to this connection alone, so no other writer can change it
            // during the snapshot.
            if (name != QLatin1String("temp"))
                files << name;
        }
        sqlite3_finalize(list);
        for (const QString& name : files) {
            QString quoted = name;
            // Doubling the quotes keeps a name with a quote in it one identifier: a"b is written
            // as "a""b".
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            execOrThrow(db_, QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master").arg(quoted));
        }
    } catch (const Error&) {
        // Returns the connection to autocommit, so a later beginSnapshot() can start again. The
        // result is ignored in order that the caller sees the first error.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return true;
}

// Commits whatever transaction is open, not just one begun by beginSnapshot(), so call it only
// after that returned true. In autocommit mode it does nothing.
void SqliteConnection::endSnapshot()
{
    if (!sqlite3_get_autocommit(db_))
        execOrThrow(db_, QStringLiteral("COMMIT"));
}

} // namespace db::sqlite
