#pragma once

// The two homes of the ERP's database for the database side's tests: the
// embedded one (SQLite, in memory) and the PostgreSQL server (a database of
// its own on the test cluster, dropped at the end). A test written against
// TestHome runs on both as one parameterised suite.

#include "SqlHelpers.h"

#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/DemoData.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/server/PgLink.h"
#include "platform/erpdb/server/ServerDatabase.h"

#include "tests/support/ServerHome.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <vector>

namespace erpdb_test {

enum class HomeKind { Embedded, Server };

inline std::string homeName(const ::testing::TestParamInfo<HomeKind>& info)
{
    return info.param == HomeKind::Embedded ? "Embedded" : "Server";
}

using Row = std::vector<std::optional<QString>>;

// One session on a home's database.
class HomeSession {
public:
    virtual ~HomeSession() = default;
    virtual void exec(const QString& sql) = 0;
    virtual Scalar scalar(const QString& sql) = 0;
    virtual std::vector<Row> rows(const QString& sql) = 0;
};

class TestHome {
public:
    virtual ~TestHome() = default;
    virtual HomeKind kind() const = 0;
    // The session the test works in, logged in as the admin.
    virtual HomeSession& session() = 0;
    // A second session on the same database, as the admin.
    virtual std::unique_ptr<HomeSession> another() = 0;
    // How a statement names a package routine.
    virtual QString routine(const char* owner, const char* package, const char* name) = 0;
    // `sql` with every "%1" standing for the day number `day` in this home's
    // form of a date: the embedded home keeps day numbers; on the server it
    // is a timestamp, and day arithmetic (d + n, d - n) works on it as on an
    // Oracle DATE through the test database's own operators.
    virtual QString dated(const QString& sql, double day) const = 0;

    std::optional<double> number(const QString& sql)
    {
        const Scalar s = session().scalar(sql);
        EXPECT_TRUE(s.ok) << s.error.toStdString() << "\n in: " << sql.toStdString();
        if (!s.ok || s.isNull)
            return std::nullopt;
        return s.number;
    }
    std::optional<QString> text(const QString& sql)
    {
        const Scalar s = session().scalar(sql);
        EXPECT_TRUE(s.ok) << s.error.toStdString() << "\n in: " << sql.toStdString();
        if (!s.ok || s.isNull)
            return std::nullopt;
        return s.text;
    }
    QString errorOf(const QString& sql)
    {
        const Scalar s = session().scalar(sql);
        EXPECT_FALSE(s.ok) << "expected an error from: " << sql.toStdString();
        return s.error;
    }
};

// ---------------------------------------------------------------- embedded

class SqliteSession : public HomeSession {
public:
    explicit SqliteSession(sqlite3* db) : db_(db) {}
    void exec(const QString& sql) override { erpdb_test::exec(db_, sql); }
    Scalar scalar(const QString& sql) override { return erpdb_test::scalar(db_, sql); }
    std::vector<Row> rows(const QString& sql) override
    {
        std::vector<Row> out;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_) << "\n in: " << sql.toStdString();
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.push_back(text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt);
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_;
};

class OwnedSqliteSession : public SqliteSession {
public:
    explicit OwnedSqliteSession(erpdb::Handle db) : SqliteSession(db.get()), db_(std::move(db)) {}

private:
    erpdb::Handle db_;
};

// A database in a temporary folder, so that a second session can open it.
class EmbeddedHome : public TestHome {
public:
    EmbeddedHome()
    {
        password_ = erpdb::randomPassword(16);
        dir_ = tmp_.filePath(QStringLiteral("db"));
        erpdb::NewDatabase accounts{QStringLiteral("velta"), password_, erpdb::randomPassword(29)};
        accounts.hashCost = erpdb::HashCost::Demo;
        erpdb::create(dir_, accounts);
        session_ = another();
    }
    HomeKind kind() const override { return HomeKind::Embedded; }
    HomeSession& session() override { return *session_; }
    std::unique_ptr<HomeSession> another() override
    {
        return std::make_unique<OwnedSqliteSession>(erpdb::Handle(erpdb::open(dir_, QStringLiteral("velta"), password_)));
    }
    QString routine(const char* owner, const char* package, const char* name) override
    {
        const QString packageTest = package ? QStringLiteral("PACKAGE_NAME = '%1'").arg(QLatin1String(package))
                                            : QStringLiteral("PACKAGE_NAME IS NULL");
        const auto found = text(QStringLiteral("SELECT SQLITE_NAME FROM temp.ORA_ROUTINES WHERE OWNER = '%1'"
                                               " AND %2 AND ROUTINE_NAME = '%3'")
                                    .arg(QLatin1String(owner), packageTest, QLatin1String(name)));
        EXPECT_TRUE(found.has_value()) << owner << "." << (package ? package : "") << "." << name;
        return found.value_or(QString());
    }
    QString dated(const QString& sql, double day) const override { return QString(sql).replace(QStringLiteral("%1"), QString::number(day)); }

private:
    QTemporaryDir tmp_;
    QString dir_;
    QString password_;
    std::unique_ptr<HomeSession> session_;
};

// ------------------------------------------------------------------ server

class PgSession : public HomeSession {
public:
    explicit PgSession(std::unique_ptr<erpdb::server::PgLink> link) : link_(std::move(link)) {}
    void exec(const QString& sql) override
    {
        try {
            link_->exec(sql);
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.message().toStdString() << "\n in: " << sql.toStdString();
        }
    }
    Scalar scalar(const QString& sql) override
    {
        Scalar out;
        try {
            const auto rows = link_->query(sql);
            if (!rows.empty() && !rows.front().empty() && rows.front().front()) {
                out.isNull = false;
                out.text = *rows.front().front();
                out.number = out.text.toDouble();
            }
        } catch (const db::Error& e) {
            out.ok = false;
            out.error = e.message();
        }
        return out;
    }
    std::vector<Row> rows(const QString& sql) override
    {
        try {
            return link_->query(sql);
        } catch (const db::Error& e) {
            ADD_FAILURE() << e.message().toStdString() << "\n in: " << sql.toStdString();
            return {};
        }
    }
    erpdb::server::PgLink& link() { return *link_; }

private:
    std::unique_ptr<erpdb::server::PgLink> link_;
};

// The accounts of the test cluster's ERP databases. Login roles are the
// cluster's, shared by every test database, so every test uses the same
// passwords: derived from the cluster's own, never written in the code.
inline QString clusterPassword(const testsupport::ServerLogin& server, const char* purpose)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((server.password + QLatin1Char('/') + QLatin1String(purpose)).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(24));
}

// The address of database `name` on the test cluster.
inline QString databaseAddress(const testsupport::ServerLogin& server, const QString& name)
{
    QString uri = server.uri;
    static const QRegularExpression kDatabase(QStringLiteral("^(postgres(?:ql)?://[^/?]*/)([^?]*)"));
    return uri.replace(kDatabase, QStringLiteral("\\1") + name);
}

// A database of its own on the test cluster: the ERP's objects without demo
// data (or with, when asked), dropped at the end.
class ServerHome : public TestHome {
public:
    explicit ServerHome(bool withDemoData = false, int titles = 0, const QDate& today = QDate::currentDate())
    {
        const auto found = testsupport::serverHome();
        if (!found)
            throw db::Error(QStringLiteral("no PostgreSQL server for the server home's tests"));
        server_ = *found;
        name_ = QStringLiteral("velta_t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        erpdb::server::PgLink admin(server_.uri, server_.password);
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name_));
        created_ = true;
        erpdb::server::NewServerDatabase target;
        target.address = databaseAddress(server_, name_);
        target.password = server_.password;
        target.accounts = {QStringLiteral("VELTA"), adminPassword(), rolePassword()};
        target.restrictedPassword = restrictedPassword();
        target.withDemoData = withDemoData;
        target.demo.titles = titles;
        target.demo.today = today;
        target.demo.adminUser = QStringLiteral("VELTA");
        target.demo.restrictedPassword = target.restrictedPassword;
        erpdb::server::create(target, erpdb::server::dialectRuntimeSql());
        // Oracle's DATE arithmetic on timestamps, for the tests' own fixtures.
        erpdb::server::PgLink owner(target.address, server_.password);
        owner.exec(QStringLiteral(R"sql(
CREATE FUNCTION public.mais_dias(t timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE
    AS $$ SELECT t + make_interval(secs => n * 86400) $$;
CREATE FUNCTION public.menos_dias(t timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE
    AS $$ SELECT t - make_interval(secs => n * 86400) $$;
CREATE OPERATOR public.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = public.mais_dias);
CREATE OPERATOR public.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = public.menos_dias);
)sql"));
        session_ = another();
    }
    ~ServerHome() override
    {
        session_.reset();
        if (!created_)
            return;
        try {
            erpdb::server::PgLink admin(server_.uri, server_.password);
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        } catch (const db::Error&) {
            // The cluster is removed after the tests anyway.
        }
    }
    HomeKind kind() const override { return HomeKind::Server; }
    HomeSession& session() override { return *session_; }
    erpdb::server::PgLink& link() { return static_cast<PgSession&>(*session_).link(); }

    // A session of `user` as the ERP's programs open it: the session's own
    // tables and settings; the role is not yet enabled.
    std::unique_ptr<PgSession> login(const QString& user, const QString& password)
    {
        auto link = std::make_unique<erpdb::server::PgLink>(databaseAddress(server_, name_), password,
                                                            erpdb::server::loginRole(user));
        link->exec(erpdb::server::sessionSetupSql());
        return std::make_unique<PgSession>(std::move(link));
    }
    std::unique_ptr<HomeSession> another() override { return login(QStringLiteral("VELTA"), adminPassword()); }

    QString routine(const char* owner, const char* package, const char* name) override
    {
        QString out = QString::fromLatin1(owner).toLower() + QLatin1Char('.');
        if (package)
            out += QString::fromLatin1(package).toLower() + QStringLiteral("__");
        return out + QString::fromLatin1(name).toLower();
    }
    QString dated(const QString& sql, double day) const override
    {
        const QDateTime at = db::dateTimeFromDays(day);
        return QString(sql).replace(QStringLiteral("%1"),
                                    QStringLiteral("TIMESTAMP '%1'").arg(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }

    QString adminPassword() const { return clusterPassword(server_, "admin"); }
    QString rolePassword() const { return clusterPassword(server_, "role"); }
    QString restrictedPassword() const { return clusterPassword(server_, "restricted"); }
    QString address() const { return databaseAddress(server_, name_); }

private:
    testsupport::ServerLogin server_;
    QString name_;
    bool created_ = false;
    std::unique_ptr<HomeSession> session_;
};

inline std::unique_ptr<TestHome> makeHome(HomeKind kind)
{
    if (kind == HomeKind::Embedded)
        return std::make_unique<EmbeddedHome>();
    return std::make_unique<ServerHome>();
}

} // namespace erpdb_test

namespace erpdb_test {

// A database of either home with the demo data, reached the way the ERP's
// programs reach it: an address (a folder or a server URI) and the accounts.
class DemoHome {
public:
    DemoHome(HomeKind kind, int titles)
    {
        if (kind == HomeKind::Server) {
            server_ = std::make_unique<ServerHome>(true, titles);
            address_ = server_->address();
            adminPassword_ = server_->adminPassword();
            rolePassword_ = server_->rolePassword();
            restrictedPassword_ = server_->restrictedPassword();
            return;
        }
        address_ = tmp_.filePath(QStringLiteral("db"));
        adminPassword_ = erpdb::randomPassword(16);
        rolePassword_ = erpdb::randomPassword(29);
        restrictedPassword_ = erpdb::randomPassword(16);
        erpdb::DemoOptions options;
        options.titles = titles;
        options.adminUser = QStringLiteral("VELTA");
        options.restrictedPassword = restrictedPassword_;
        erpdb::NewDatabase accounts{QStringLiteral("VELTA"), adminPassword_, rolePassword_};
        accounts.hashCost = erpdb::HashCost::Demo;
        erpdb::create(address_, accounts, [&](sqlite3* db) { erpdb::generateDemoData(db, options); });
    }

    const QString& address() const { return address_; }
    const QString& adminPassword() const { return adminPassword_; }
    const QString& rolePassword() const { return rolePassword_; }
    const QString& restrictedPassword() const { return restrictedPassword_; }

private:
    QTemporaryDir tmp_;
    std::unique_ptr<ServerHome> server_;
    QString address_;
    QString adminPassword_;
    QString rolePassword_;
    QString restrictedPassword_;
};

} // namespace erpdb_test
