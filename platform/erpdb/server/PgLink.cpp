#include "PgLink.h"

#include "platform/db/Error.h"

#include <libpq-fe.h>

namespace erpdb::server {

namespace {

// How long a logon waits for an unreachable server, in seconds.
constexpr const char* kConnectTimeout = "5";

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

QString sqlState(const PGresult* r)
{
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state ? QString::fromLatin1(state) : QString();
}

} // namespace

PgLink::PgLink(const QString& address, const QString& password, const QString& user)
{
    const QByteArray dsn = address.toUtf8();
    const QByteArray pw = password.toUtf8();
    const QByteArray usr = user.toUtf8();
    std::vector<const char*> keys{"dbname", "connect_timeout", "client_encoding"};
    std::vector<const char*> values{dsn.constData(), kConnectTimeout, "UTF8"};
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(pw.constData());
    }
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(usr.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname: the address may be a URI or keyword/value string; the
    // keys after it override what it says.
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString message = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QString();
        PQfinish(conn_);
        conn_ = nullptr;
        throw db::Error(QStringLiteral("Não foi possível conectar ao servidor PostgreSQL: %1").arg(message));
    }
    // The server's notices (a role already granted, a table already made)
    // are no news for the work done here.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

PgLink::~PgLink()
{
    PQfinish(conn_);
}

void PgLink::fail(pg_result* result) const
{
    QString message = result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)
                                                     ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)
                                                     : "")
                             : QString();
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    const QString state = sqlState(result);
    throw db::Error(state.isEmpty() ? message : QStringLiteral("%1 (%2)").arg(message, state));
}

std::vector<std::vector<PgLink::Value>> PgLink::query(const QString& sql, const std::vector<Value>& params)
{
    const QByteArray text = sql.toUtf8();
    Result r;
    if (params.empty()) {
        r.reset(PQexec(conn_, text.constData()));
    } else {
        std::vector<QByteArray> bytes;
        bytes.reserve(params.size());
        std::vector<const char*> values;
        for (const Value& v : params) {
            bytes.push_back(v ? v->toUtf8() : QByteArray());
            values.push_back(v ? bytes.back().constData() : nullptr);
        }
        r.reset(PQexecParams(conn_, text.constData(), static_cast<int>(values.size()), nullptr, values.data(),
                             nullptr, nullptr, 0));
    }
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(r.get());
    std::vector<std::vector<Value>> rows;
    const int n = PQntuples(r.get());
    const int columns = PQnfields(r.get());
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::vector<Value> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(r.get(), i, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(QString::fromUtf8(PQgetvalue(r.get(), i, c), PQgetlength(r.get(), i, c)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

PgLink::Value PgLink::scalar(const QString& sql, const std::vector<Value>& params)
{
    const auto rows = query(sql, params);
    if (rows.empty() || rows.front().empty())
        return std::nullopt;
    return rows.front().front();
}

void PgLink::copyIn(const QString& table, const QStringList& columns, const QByteArray& rows)
{
    // Table and column names come from the schema's own DDL, never from outside.
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", ")));
    Result start(PQexec(conn_, sql.toUtf8().constData()));
    if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN)
        fail(start.get());
    if (!rows.isEmpty() && PQputCopyData(conn_, rows.constData(), static_cast<int>(rows.size())) != 1) {
        PQputCopyEnd(conn_, "envio interrompido");
        Result(PQgetResult(conn_));
        fail(nullptr);
    }
    if (PQputCopyEnd(conn_, nullptr) != 1)
        fail(nullptr);
    Result end(PQgetResult(conn_));
    const bool ok = end && PQresultStatus(end.get()) == PGRES_COMMAND_OK;
    while (Result more{PQgetResult(conn_)}) {
    }
    if (!ok)
        fail(end.get());
}

QString PgLink::passwordVerifier(const QString& role, const QString& password)
{
    const QByteArray pw = password.toUtf8();
    const QByteArray r = role.toUtf8();
    char* verifier = PQencryptPasswordConn(conn_, pw.constData(), r.constData(), "scram-sha-256");
    if (!verifier)
        fail(nullptr);
    const QString out = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    return out;
}

QString PgLink::databaseName() const
{
    return QString::fromUtf8(PQdb(conn_));
}

QByteArray copyText(const QString& value)
{
    QByteArray out;
    const QByteArray utf8 = value.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace erpdb::server
