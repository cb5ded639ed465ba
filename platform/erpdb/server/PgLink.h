#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace erpdb::server {

// A plain libpq session for the work that is the database's own side:
// making the ERP's objects on a server and checking them. Statements go as
// written, every value as a bound text parameter (nullopt binds NULL).
// Failures throw db::Error with the server's message; the password is never
// part of a message.
class PgLink {
public:
    using Value = std::optional<QString>;

    // `address` is a libpq URI or keyword/value string. An empty `password`
    // leaves it to libpq's usual means (PGPASSWORD, ~/.pgpass, the address).
    PgLink(const QString& address, const QString& password, const QString& user = {});
    ~PgLink();
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;

    // Runs `sql` (one statement when there are parameters; any script
    // without). Returns the rows as text, NULL as nullopt.
    std::vector<std::vector<Value>> query(const QString& sql, const std::vector<Value>& params = {});
    void exec(const QString& sql, const std::vector<Value>& params = {}) { query(sql, params); }
    // The first column of the first row, nullopt for no row or NULL.
    Value scalar(const QString& sql, const std::vector<Value>& params = {});

    // COPY table FROM STDIN in text format: `columns` name the columns and
    // `rows` are already in COPY's text form, one line each.
    void copyIn(const QString& table, const QStringList& columns, const QByteArray& rows);

    // The SCRAM verifier of `password` for `role`, made on this side so that
    // the password itself never travels in a statement.
    QString passwordVerifier(const QString& role, const QString& password);

    // The database the session is connected to.
    QString databaseName() const;

    pg_conn* handle() const { return conn_; }

private:
    [[noreturn]] void fail(pg_result* result) const;

    pg_conn* conn_ = nullptr;
};

// COPY's text form of one field.
QByteArray copyText(const QString& value);
inline constexpr const char* kCopyNull = "\\N";

} // namespace erpdb::server
