#include "PgConnection.h"

#include "../DateTime.h"
#include "../Decimal.h"
#include "../Error.h"
#include "../Logging.h"
#include "../oracle/OracleParser.h"
#include "../oracle/SqlText.h"
#include "PgErrors.h"
#include "PgTranslator.h"

#include <libpq-fe.h>

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QTimeZone>

#include <cstring>
#include <deque>
#include <optional>

namespace db::postgres {

namespace {

using db::oracle::quoteIdentifier;

// Type oids of the server's built-in types (pg_type.h).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
              kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

// Settings every session of the server home runs with: ISO dates to read
// them back, and lc_numeric C so that the number models' D and G are known.
// The session's time zone is UTC: dates are time stamps without a zone, and
// no conversion may move them by a daylight saving change. No JIT: the
// report's statements are short, and compiling them took longer than
// running them whenever the estimates ran high.
const char* const kSessionSetup =
    "SET datestyle = 'ISO, DMY'; SET lc_numeric = 'C'; SET intervalstyle = 'postgres'; SET timezone = 'UTC'; "
    "SET jit = off";

class PgCursor;

// The libpq session, shared by the connection and its cursors so that a
// cursor left open never reads a closed session.
struct Session {
    PGconn* conn = nullptr;
    bool owns = true;
    PgCursor* streaming = nullptr;   // the cursor whose rows are still on the wire

    ~Session()
    {
        if (owns && conn)
            PQfinish(conn);
    }

    void finishStreaming();

    struct Result {
        PGresult* r = nullptr;
        explicit Result(PGresult* p) : r(p) {}
        ~Result() { PQclear(r); }
        Result(const Result&) = delete;
        Result& operator=(const Result&) = delete;
    };

    // A catalog query with text parameters; rows of texts.
    std::vector<QStringList> rows(const char* sql, const QStringList& params)
    {
        finishStreaming();
        std::vector<QByteArray> values;
        std::vector<const char*> pointers;
        for (const QString& p : params)
            values.push_back(p.toUtf8());
        for (const QByteArray& v : values)
            pointers.push_back(v.constData());
        Result res(PQexecParams(conn, sql, static_cast<int>(pointers.size()), nullptr, pointers.data(), nullptr,
                                nullptr, 0));
        if (PQresultStatus(res.r) != PGRES_TUPLES_OK)
            throw errorFrom(res.r, conn);
        std::vector<QStringList> out;
        for (int i = 0; i < PQntuples(res.r); ++i) {
            QStringList row;
            for (int j = 0; j < PQnfields(res.r); ++j)
                row << QString::fromUtf8(PQgetvalue(res.r, i, j));
            out.push_back(row);
        }
        return out;
    }

    void native(const QString& sql)
    {
        finishStreaming();
        Result res(PQexec(conn, sql.toUtf8().constData()));
        const ExecStatusType status = PQresultStatus(res.r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
            throw errorFrom(res.r, conn);
    }
};

// ---- values ----

Kind kindOfOid(Oid type)
{
    switch (type) {
    case kBool:
    case kInt8:
    case kInt2:
    case kInt4:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return Kind::Number;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return Kind::Date;
    case kBytea:
        return Kind::Blob;
    default:
        return Kind::Text;
    }
}

// The digits text[from, from + count) as a number; -1 when one is no digit.
int digitsAt(const char* text, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// "2024-01-15" or "2024-01-15 10:30:00[.123456]": how the server prints
// nearly every value of a date column, read without a pattern match (a
// report reads hundreds of thousands of them); nothing for any other form.
std::optional<double> parseCommonTimestamp(const char* text, std::size_t length)
{
    if ((length != 10 && length < 19) || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    const QDate date(year, month, day);
    if (year < 0 || !date.isValid())
        return std::nullopt;
    int ms = 0;
    if (length > 10) {
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':')
            return std::nullopt;
        const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
            return std::nullopt;
        ms = ((hour * 60 + minute) * 60 + second) * 1000;
        if (length > 19) {
            // A fraction of a second: its first three digits, as the pattern reads it.
            const int places = static_cast<int>(length) - 20;
            if (text[19] != '.' || places < 1 || digitsAt(text, 20, places) < 0)
                return std::nullopt;
            for (int i = 0, scale = 100; i < 3; ++i, scale /= 10)
                ms += i < places ? (text[20 + i] - '0') * scale : 0;
        }
    }
    return toDays(QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC));
}

// "2024-01-15 10:30:00[.123456]" as the server prints a timestamp in ISO style.
std::optional<double> parseTimestamp(const char* text)
{
    if (const std::optional<double> days = parseCommonTimestamp(text, std::strlen(text)))
        return days;
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4,})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?)?"));
    const auto m = form.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    if (!m.captured(7).isEmpty())
        ms = (m.captured(7) + QStringLiteral("000")).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // As the clock reads, in no time zone: a local date and time would ask
    // the system's zone rules for every value read.
    return toDays(QDateTime(date, time, Qt::UTC));
}

Variant readValue(const PGresult* res, int row, int column, FieldKind kind)
{
    if (PQgetisnull(res, row, column))
        return Variant::null();
    const char* text = PQgetvalue(res, row, column);
    const Oid type = PQftype(res, column);
    if (type == kBytea)
        return Variant::fromBytes(QByteArray::fromHex(QByteArray(text).mid(2)));
    if (type == kBool)
        return Variant::fromDouble(text[0] == 't' ? 1.0 : 0.0);
    if (kindOfOid(type) == Kind::Date) {
        if (const std::optional<double> days = parseTimestamp(text))
            return Variant::fromDateTime(*days);
        throw Error::oracle(1841, QStringLiteral("data fora do intervalo que o tipo DATE aceita (%1)").arg(QString::fromLatin1(text)));
    }
    if (kindOfOid(type) == Kind::Number)
        return Variant::fromDouble(std::strtod(text, nullptr));
    const QString value = QString::fromUtf8(text);
    if (value.isEmpty())
        return Variant::null();   // Oracle has no empty text
    if (kind == FieldKind::Float || kind == FieldKind::Integer) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw Error::oracle(1722, QStringLiteral("número inválido"));
        return Variant::fromDouble(d);
    }
    return Variant::fromString(value);
}

FieldKind kindOfColumn(const ColumnInfo& declared, Oid type)
{
    if (declared.kind != FieldKind::Unknown)
        return declared.kind;
    return db::oracle::fieldKindOf(kindOfOid(type));
}

// ---- cursors ----

class BufferedCursor : public Cursor {
public:
    explicit BufferedCursor(std::vector<ColumnInfo> columns = {}) : columns_(std::move(columns)) {}
    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<Variant>& row) override
    {
        if (rows_.empty())
            return false;
        row = std::move(rows_.front());
        rows_.pop_front();
        return true;
    }
    void add(std::vector<Variant> row) { rows_.push_back(std::move(row)); }

private:
    std::vector<ColumnInfo> columns_;
    std::deque<std::vector<Variant>> rows_;
};

// Rows read from the server one at a time (libpq's single-row mode), so that
// a million rows never sit in memory at once. When another statement must
// run on the session first, the rows still due are read into memory
// (drain) and the cursor goes on from there.
class PgCursor : public Cursor {
public:
    PgCursor(std::shared_ptr<Session> session, std::vector<ColumnInfo> columns)
        : session_(std::move(session)), columns_(std::move(columns))
    {
        session_->streaming = this;
        // The first result tells whether the statement runs at all.
        readNext();
    }

    ~PgCursor() override
    {
        if (session_->streaming != this)
            return;
        // Abandoned before its end: ask the server to stop, then read what
        // is already on the wire so that the session is free again.
        if (PGcancel* cancel = PQgetCancel(session_->conn)) {
            char message[256];
            PQcancel(cancel, message, sizeof message);
            PQfreeCancel(cancel);
        }
        while (PGresult* r = PQgetResult(session_->conn))
            PQclear(r);
        session_->streaming = nullptr;
    }

    const std::vector<ColumnInfo>& columns() const override { return columns_; }

    bool fetch(std::vector<Variant>& row) override
    {
        if (!buffered_.empty()) {
            row = std::move(buffered_.front());
            buffered_.pop_front();
            return true;
        }
        if (session_->streaming != this)
            return false;
        if (!pending_) {
            readNext();
            if (!pending_)
                return false;
        }
        row = std::move(*pending_);
        pending_.reset();
        return true;
    }

    void drain()
    {
        if (pending_) {
            buffered_.push_back(std::move(*pending_));
            pending_.reset();
        }
        while (session_->streaming == this) {
            readNext();
            if (pending_) {
                buffered_.push_back(std::move(*pending_));
                pending_.reset();
            }
        }
    }

private:
    // Reads the next row into pending_, or ends the stream.
    void readNext()
    {
        PGresult* r = PQgetResult(session_->conn);
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_SINGLE_TUPLE) {
            if (!typesKnown_) {
                for (std::size_t i = 0; i < columns_.size(); ++i)
                    columns_[i].kind = kindOfColumn(columns_[i], PQftype(r, static_cast<int>(i)));
                typesKnown_ = true;
            }
            std::vector<Variant> row(columns_.size());
            try {
                for (std::size_t i = 0; i < columns_.size(); ++i)
                    row[i] = readValue(r, 0, static_cast<int>(i), columns_[i].kind);
            } catch (...) {
                PQclear(r);
                throw;
            }
            PQclear(r);
            pending_ = std::move(row);
            return;
        }
        if (status == PGRES_TUPLES_OK) {
            PQclear(r);
            while (PGresult* rest = PQgetResult(session_->conn))
                PQclear(rest);
            session_->streaming = nullptr;
            return;
        }
        // A failure, also one in the middle of the rows (the server gone):
        // an error, never a short result.
        const Error error = errorFrom(r, session_->conn);
        PQclear(r);
        while (PGresult* rest = PQgetResult(session_->conn))
            PQclear(rest);
        session_->streaming = nullptr;
        throw error;
    }

    std::shared_ptr<Session> session_;
    std::vector<ColumnInfo> columns_;
    std::optional<std::vector<Variant>> pending_;
    std::deque<std::vector<Variant>> buffered_;
    bool typesKnown_ = false;
};

void Session::finishStreaming()
{
    if (streaming)
        streaming->drain();
}

// ---- the catalog ----

QString lowered(const QString& name)
{
    return name.toLower();
}

class ServerCatalog : public PgCatalog {
public:
    explicit ServerCatalog(Session& session) : session_(session) {}

    void invalidate()
    {
        schemas_.clear();
        tables_.clear();
    }

    bool isSchema(const QString& owner) override
    {
        const QString key = lowered(owner);
        if (const auto it = schemas_.constFind(key); it != schemas_.constEnd())
            return *it;
        const bool found = !session_.rows("SELECT 1 FROM pg_namespace WHERE nspname = $1", {key}).empty();
        schemas_.insert(key, found);
        return found;
    }

    std::optional<std::vector<Column>> tableColumns(const QString& owner, const QString& table) override
    {
        const QString name = (owner.isEmpty() ? QString() : quoteIdentifier(lowered(owner)) + QLatin1Char('.'))
            + quoteIdentifier(owner == QLatin1String("pg_temp") ? table : lowered(table));
        if (const auto it = tables_.constFind(name); it != tables_.constEnd())
            return *it;
        const auto rows = session_.rows(
            "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull FROM pg_attribute a"
            " JOIN pg_class c ON c.oid = a.attrelid"
            " WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped"
            " AND c.relkind IN ('r', 'v', 'm', 'f', 'p') ORDER BY a.attnum",
            {name});
        std::optional<std::vector<Column>> columns;
        if (!rows.empty()) {
            columns.emplace();
            for (const QStringList& r : rows)
                columns->push_back(Column{r[0], r[1], r[2] == QLatin1String("t")});
        }
        // A temporary table comes and goes with the session: not kept.
        if (owner != QLatin1String("pg_temp"))
            tables_.insert(name, columns);
        return columns;
    }

    std::optional<QString> privateTable(const QString& owner, const QString& name) override
    {
        if (owner.isEmpty())
            return std::nullopt;
        const auto rows = session_.rows(
            "SELECT c.relname FROM pg_class c WHERE c.relnamespace = pg_my_temp_schema() AND c.relname = $1",
            {lowered(name)});
        if (rows.empty())
            return std::nullopt;
        return rows.front().front();
    }

    std::optional<Routine> routine(const QString& owner, const QString& package, const QString& name) override
    {
        const QString proname = lowered(package.isEmpty() ? name : package + QStringLiteral("__") + name);
        const auto rows = session_.rows(
            "SELECT n.nspname, p.proname, format_type(p.prorettype, NULL), p.pronargs, p.pronargdefaults,"
            " oidvectortypes(p.proargtypes), p.proretset FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
            " WHERE p.proname = $1 AND (n.nspname = $2 OR ($2 = '' AND pg_function_is_visible(p.oid)))"
            " ORDER BY p.pronargs DESC LIMIT 1",
            {proname, lowered(owner)});
        if (rows.empty())
            return std::nullopt;
        const QStringList& r = rows.front();
        Routine routine;
        routine.sqlName = quoteIdentifier(r[0]) + QLatin1Char('.') + quoteIdentifier(r[1]);
        if (r[2] != QLatin1String("void"))
            routine.returnKind = kindOfPgType(r[2]);
        routine.maxArgs = r[3].toInt();
        routine.minArgs = routine.maxArgs - r[4].toInt();
        routine.rowSet = r[6] == QLatin1String("t");
        if (!r[5].isEmpty()) {
            for (const QString& type : r[5].split(QStringLiteral(", ")))
                routine.argKinds.push_back(kindOfPgType(type));
        }
        return routine;
    }

    std::optional<QString> sequence(const QString& owner, const QString& name) override
    {
        const auto rows = session_.rows(
            "SELECT n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
            " WHERE c.relkind = 'S' AND c.relname = $1 AND (n.nspname = $2 OR ($2 = '' AND pg_table_is_visible(c.oid)))",
            {lowered(name), lowered(owner)});
        if (rows.empty())
            return std::nullopt;
        return quoteIdentifier(rows.front()[0]) + QLatin1Char('.') + quoteIdentifier(rows.front()[1]);
    }

private:
    Session& session_;
    QHash<QString, bool> schemas_;
    QHash<QString, std::optional<std::vector<Column>>> tables_;
};

// ---- parameters ----

Kind kindOfBound(const BoundParam& p)
{
    switch (p.type) {
    case ParamType::Text: return Kind::Text;
    case ParamType::Integer:
    case ParamType::Float: return Kind::Number;
    case ParamType::Date:
    case ParamType::DateTime: return Kind::Date;
    case ParamType::Blob: return Kind::Blob;
    case ParamType::Unknown: break;
    }
    const Variant& v = p.value;
    if (v.isEmptyOrNull())
        return Kind::Null;
    if (v.isDateTime())
        return Kind::Date;
    if (v.isNumeric() || v.type() == VarType::Boolean)
        return Kind::Number;
    if (v.type() == VarType::Bytes)
        return Kind::Blob;
    return Kind::Text;
}

QString decimalText(double value)
{
    const Decimal d = Decimal::fromDouble(value);
    if (d.isZero())
        return QStringLiteral("0");
    const std::string whole = d.integerDigits();
    const int places = std::max(0, static_cast<int>(d.digits.size()) - d.pointPos);
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += whole.empty() ? QStringLiteral("0") : QString::fromStdString(whole);
    if (places > 0)
        text += QLatin1Char('.') + QString::fromStdString(d.fractionDigits(places));
    return text;
}

// A parameter as libpq sends it: its type, and its value as text (bytes for
// a BLOB); no value for NULL.
struct WireParam {
    Oid type = kText;
    std::optional<QByteArray> value;
    bool binary = false;
};

WireParam wireParam(Kind kind, const Variant& v)
{
    WireParam w;
    switch (kind) {
    case Kind::Number: w.type = kNumeric; break;
    case Kind::Date: w.type = kTimestamp; break;
    case Kind::Blob: w.type = kBytea; w.binary = true; break;
    default: w.type = kText; break;
    }
    if (v.isEmptyOrNull() || kind == Kind::Null)
        return w;
    switch (kind) {
    case Kind::Number:
        if (v.type() == VarType::Int16 || v.type() == VarType::Int32 || v.type() == VarType::UInt8
            || v.type() == VarType::Int64)
            w.value = QByteArray::number(static_cast<qlonglong>(v.toInt64()));
        else
            w.value = decimalText(v.toDouble()).toUtf8();   // a text that is no number: db::Error
        break;
    case Kind::Date: {
        if (v.isText()) {
            // A date given as text converts as the session reads dates.
            throw Error::oracle(1861, QStringLiteral("literal não corresponde à string de formato"));
        }
        const double days = v.toDateTime();
        const QDateTime dt = dateTimeFromDays(days);
        if (dt.date().year() < 1 || dt.date().year() > 9999)
            throw Error::oracle(1841, QStringLiteral("ano deve estar entre -4713 e +9999, e não ser 0"));
        w.value = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        break;
    }
    case Kind::Blob:
        w.value = v.toBytes();
        break;
    default: {
        const QByteArray text = v.toString().toUtf8();
        if (!text.isEmpty())   // Oracle has no empty text: '' is NULL
            w.value = text;
        break;
    }
    }
    return w;
}

const BoundParam* findParam(const std::vector<BoundParam>& params, const QString& name)
{
    for (const BoundParam& p : params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

// ---- the connection ----

class PgConnection : public Connection {
public:
    explicit PgConnection(std::shared_ptr<Session> session)
        : session_(std::move(session)), catalog_(*session_)
    {
        session_->native(QString::fromLatin1(kSessionSetup));
        keepDesktopTimeZone();
    }

    ~PgConnection() override
    {
        // A cursor that outlives the connection keeps the session alive;
        // its rows are read now so that nothing waits on the wire.
        if (session_->streaming) {
            try {
                session_->finishStreaming();
            } catch (const Error&) {
                // the cursor reports the failure when it is read
            }
        }
    }

    // SYSDATE is the desktop's wall clock, as on the embedded home. A zone
    // the server does not know leaves SYSDATE in UTC rather than failing
    // the logon.
    void keepDesktopTimeZone()
    {
        const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (zone.isEmpty())
            return;
        try {
            session_->rows("SELECT set_config('velta.time_zone', $1, false) WHERE now() AT TIME ZONE $1 IS NOT NULL",
                           {zone});
        } catch (const Error&) {
            // unknown to the server
        }
    }

    std::unique_ptr<Cursor> execute(const QString& sql, const std::vector<BoundParam>& params) override
    {
        session_->finishStreaming();
        rowsAffected_ = 0;
        ParamKinds kinds;
        QString key = sql;
        for (const QString& name : parameterNamesOf(sql)) {
            const BoundParam* p = findParam(params, name);
            if (!p)
                throw Error::oracle(1008, QStringLiteral("nem todas as variáveis são limitadas"));
            const Kind k = kindOfBound(*p);
            kinds.insert(name.toUpper(), k);
            key += QLatin1Char('\x1f') + QString::number(static_cast<int>(k));
        }
        std::shared_ptr<const PgTranslation> translation;
        if (const auto it = cache_.constFind(key); it != cache_.constEnd()) {
            translation = *it;
        } else {
            translation = std::make_shared<const PgTranslation>(translateForServer(sql, catalog_, kinds));
            if (translation->cacheable)
                cache_.insert(key, translation);
        }
        return run(*translation, params);
    }

    long long rowsAffected() const override { return rowsAffected_; }

    // Repeatable read takes its snapshot at the first statement and keeps
    // it; read only still lets the session's temporary key lists be written.
    bool beginSnapshot() override
    {
        session_->finishStreaming();
        if (PQtransactionStatus(session_->conn) != PQTRANS_IDLE)
            return false;
        session_->native(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        return true;
    }

    // A transaction that a failed statement aborted ends in a rollback.
    void endSnapshot() override
    {
        session_->finishStreaming();
        if (PQtransactionStatus(session_->conn) != PQTRANS_IDLE)
            session_->native(QStringLiteral("COMMIT"));
    }

    void native(const QString& sql)
    {
        session_->native(sql);
        // Whatever it created or dropped is seen from now on.
        catalog_.invalidate();
        cache_.clear();
    }

    PGconn* handle() const { return session_->conn; }

private:
    // The parameter names of a statement text as the parser numbers them.
    QStringList parameterNamesOf(const QString& sql)
    {
        if (const auto it = names_.constFind(sql); it != names_.constEnd())
            return *it;
        QStringList names;
        for (const auto& statement : db::oracle::parseOracle(sql).statements) {
            for (const QString& n : statement.paramNames) {
                if (!names.contains(n))
                    names << n;
            }
        }
        names_.insert(sql, names);
        return names;
    }

    std::unique_ptr<Cursor> run(const PgTranslation& t, const std::vector<BoundParam>& params)
    {
        const bool block = t.statements.size() > 1;
        // The steps of a block stand or fall together, as Oracle's block does.
        const bool ownTransaction = block && PQtransactionStatus(session_->conn) == PQTRANS_IDLE;
        if (ownTransaction)
            session_->native(QStringLiteral("BEGIN"));
        try {
            std::unique_ptr<Cursor> result;
            for (std::size_t i = 0; i < t.statements.size(); ++i)
                result = step(t, t.statements[i], params, !block && i + 1 == t.statements.size());
            if (ownTransaction)
                session_->native(QStringLiteral("COMMIT"));
            return result ? std::move(result) : std::make_unique<BufferedCursor>();
        } catch (...) {
            if (ownTransaction && PQstatus(session_->conn) == CONNECTION_OK) {
                Session::Result rollback(PQexec(session_->conn, "ROLLBACK"));
            }
            throw;
        }
    }

    std::unique_ptr<Cursor> step(const PgTranslation& t, const PgStatement& s, const std::vector<BoundParam>& params,
                                 bool stream)
    {
        if (t.cacheable)
            qCDebug(lcDbSql).noquote() << s.sql;
        else
            qCDebug(lcDbSql, "(a statement with a password, not shown)");
        std::vector<WireParam> wire;
        if (!s.fixedValues.empty()) {
            for (const QString& v : s.fixedValues)
                wire.push_back(WireParam{kText, v.toUtf8(), false});
        } else {
            for (std::size_t k = 0; k < s.paramNames.size(); ++k) {
                const BoundParam* p = findParam(params, s.paramNames[k]);
                if (!p)
                    throw Error::oracle(1008, QStringLiteral("nem todas as variáveis são limitadas"));
                wire.push_back(wireParam(s.paramKinds.at(k), p->value));
            }
        }
        keepStatistics(s);
        std::vector<Oid> types;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const WireParam& w : wire) {
            types.push_back(w.type);
            values.push_back(w.value ? w.value->constData() : nullptr);
            lengths.push_back(w.value ? static_cast<int>(w.value->size()) : 0);
            formats.push_back(w.binary ? 1 : 0);
        }
        const QByteArray sql = s.sql.toUtf8();
        const int n = static_cast<int>(wire.size());
        if (stream && !s.columns.empty()) {
            if (!PQsendQueryParams(session_->conn, sql.constData(), n, types.data(), values.data(), lengths.data(),
                                   formats.data(), 0))
                throw errorFrom(nullptr, session_->conn);
            PQsetSingleRowMode(session_->conn);
            return std::make_unique<PgCursor>(session_, s.columns);
        }
        Session::Result res(PQexecParams(session_->conn, sql.constData(), n, types.data(), values.data(),
                                         lengths.data(), formats.data(), 0));
        const ExecStatusType status = PQresultStatus(res.r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw errorFrom(res.r, session_->conn);
        rowsAffected_ = QByteArray(PQcmdTuples(res.r)).toLongLong();
        if (s.columns.empty())
            return nullptr;
        std::vector<ColumnInfo> columns = s.columns;
        for (std::size_t i = 0; i < columns.size(); ++i)
            columns[i].kind = kindOfColumn(columns[i], PQftype(res.r, static_cast<int>(i)));
        auto cursor = std::make_unique<BufferedCursor>(columns);
        for (int r = 0; r < PQntuples(res.r); ++r) {
            std::vector<Variant> row(columns.size());
            for (std::size_t i = 0; i < columns.size(); ++i)
                row[i] = readValue(res.r, r, static_cast<int>(i), columns[i].kind);
            cursor->add(std::move(row));
        }
        return cursor;
    }

    // The session's private tables (the key lists) have no statistics
    // until they are analysed: the server would take a key list read by a
    // query for a row or two, and plan the rows it filters as that few.
    // A statement that writes one (any but a query) makes its statistics
    // stale; a query that reads a stale one analyses it first, which takes
    // a moment for the few rows a key list holds.
    void keepStatistics(const PgStatement& s)
    {
        if (s.columns.empty()) {
            for (const QString& table : s.privateTables)
                staleStatistics_.insert(table);
            return;
        }
        QStringList stale;
        for (const QString& table : s.privateTables) {
            if (staleStatistics_.remove(table))
                stale << table;
        }
        if (stale.isEmpty() || PQtransactionStatus(session_->conn) == PQTRANS_INERROR)
            return;
        // A login acting as the role does not own the session's tables: the
        // server skips them then, with a warning that no one needs to see.
        session_->native(QStringLiteral("SET client_min_messages = error; ANALYZE %1; RESET client_min_messages")
                             .arg(stale.join(QStringLiteral(", "))));
    }

    std::shared_ptr<Session> session_;
    ServerCatalog catalog_;
    QSet<QString> staleStatistics_;
    QHash<QString, std::shared_ptr<const PgTranslation>> cache_;
    QHash<QString, QStringList> names_;
    long long rowsAffected_ = 0;
};

} // namespace

bool isServerAddress(const QString& serverValue)
{
    const QString v = serverValue.trimmed();
    if (v.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || v.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return true;
    // keyword=value pairs: the first word is a libpq keyword followed by '='.
    static const QRegularExpression keywordValue(
        QStringLiteral("^(host|hostaddr|port|dbname|user|service|sslmode|connect_timeout)\\s*="));
    return keywordValue.match(v).hasMatch();
}

std::unique_ptr<db::Connection> connect(const QString& address, const QString& user, const QString& password)
{
    const QByteArray dbname = address.trimmed().toUtf8();
    const QByteArray userText = user.toUtf8();
    const QByteArray passwordText = password.toUtf8();
    std::vector<const char*> keys = {"dbname"};
    std::vector<const char*> values = {dbname.constData()};
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(userText.constData());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(passwordText.constData());
    }
    // A server that does not answer fails in seconds, unless the address
    // asks for another limit itself.
    if (!address.contains(QLatin1String("connect_timeout"))) {
        keys.push_back("connect_timeout");
        values.push_back("5");
    }
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back("application_name");
    values.push_back("velta");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    qCDebug(lcDb, "connecting to the database server as %s", qUtf8Printable(user));
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const Error error = logonError(conn);
        PQfinish(conn);
        throw error;
    }
    auto session = std::make_shared<Session>();
    session->conn = conn;
    return std::make_unique<PgConnection>(std::move(session));
}

std::unique_ptr<db::Connection> adopt(PGconn* borrowed)
{
    if (!borrowed || PQstatus(borrowed) != CONNECTION_OK)
        throw Error(QStringLiteral("Conexão do programa hospedeiro inválida"));
    auto session = std::make_shared<Session>();
    session->conn = borrowed;
    session->owns = false;
    return std::make_unique<PgConnection>(std::move(session));
}

void executeNative(db::Connection& connection, const QString& pgSql)
{
    auto* pg = dynamic_cast<PgConnection*>(&connection);
    if (!pg)
        throw Error(QStringLiteral("A conexão não é de um servidor PostgreSQL"));
    pg->native(pgSql);
}

PGconn* nativeHandle(db::Connection& connection)
{
    auto* pg = dynamic_cast<PgConnection*>(&connection);
    return pg ? pg->handle() : nullptr;
}

} // namespace db::postgres
