#pragma once

// Native sessions on an ERP database of a test's own on either home
// (tests/support/TestHome.h), for the tests of the database's own side:
// statements in the home's own SQL (SQLite with the package routines under
// their registered names, PostgreSQL with them as functions), past the
// driver. A suite written against NativeHome runs on both homes as one
// parameterised suite.

#include "SqlHelpers.h"

#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/erpdb/server/PgLink.h"
#include "platform/erpdb/server/ServerDatabase.h"

#include "tests/support/TestHome.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <vector>

namespace erpdb_test {

using testsupport::Home;
using testsupport::HomeName;
using testsupport::TestHome;

using Row = std::vector<std::optional<QString>>;

// One session on a home's database.
class HomeSession {
public:
    virtual ~HomeSession() = default;
    virtual void exec(const QString& sql) = 0;
    virtual Scalar scalar(const QString& sql) = 0;
    virtual std::vector<Row> rows(const QString& sql) = 0;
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

// An ERP database of the test's own on one home (by default the ERP's
// objects without demo data) with a native session of the administrator.
class NativeHome {
public:
    explicit NativeHome(Home home, TestHome::Options options = {})
        : database_(home, withManySessions(options))
    {
        if (home == Home::Server) {
            // Oracle's DATE arithmetic on timestamps, for the tests' own fixtures.
            erpdb::server::PgLink owner(database_.server()->superuserUri(), database_.server()->cluster().password);
            owner.exec(QStringLiteral(R"sql(
CREATE FUNCTION public.mais_dias(t timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE
    AS $$ SELECT t + make_interval(secs => n * 86400) $$;
CREATE FUNCTION public.menos_dias(t timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE
    AS $$ SELECT t - make_interval(secs => n * 86400) $$;
CREATE OPERATOR public.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = public.mais_dias);
CREATE OPERATOR public.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = public.menos_dias);
)sql"));
        }
        session_ = another();
    }

    Home kind() const { return database_.home(); }
    TestHome& database() { return database_; }
    // The session the test works in, logged in as the admin.
    HomeSession& session() { return *session_; }
    // A second session on the same database, as the admin.
    std::unique_ptr<HomeSession> another()
    {
        if (kind() == Home::Embedded)
            return std::make_unique<OwnedSqliteSession>(erpdb::Handle(
                erpdb::open(database_.address(), database_.accounts().adminUser, database_.accounts().adminPassword)));
        return login(database_.accounts().adminUser, database_.accounts().adminPassword);
    }
    // A session of `user` on the server as the ERP's programs open it: the
    // session's own tables and settings; the role is not yet enabled.
    std::unique_ptr<PgSession> login(const QString& user, const QString& password)
    {
        auto link = std::make_unique<erpdb::server::PgLink>(database_.address(), password,
                                                            erpdb::server::loginRole(user));
        link->exec(erpdb::server::sessionSetupSql());
        return std::make_unique<PgSession>(std::move(link));
    }

    // How a statement names a package routine.
    QString routine(const char* owner, const char* package, const char* name)
    {
        if (kind() == Home::Server) {
            QString out = QString::fromLatin1(owner).toLower() + QLatin1Char('.');
            if (package)
                out += QString::fromLatin1(package).toLower() + QStringLiteral("__");
            return out + QString::fromLatin1(name).toLower();
        }
        const QString packageTest = package ? QStringLiteral("PACKAGE_NAME = '%1'").arg(QLatin1String(package))
                                            : QStringLiteral("PACKAGE_NAME IS NULL");
        const auto found = text(QStringLiteral("SELECT SQLITE_NAME FROM temp.ORA_ROUTINES WHERE OWNER = '%1'"
                                               " AND %2 AND ROUTINE_NAME = '%3'")
                                    .arg(QLatin1String(owner), packageTest, QLatin1String(name)));
        EXPECT_TRUE(found.has_value()) << owner << "." << (package ? package : "") << "." << name;
        return found.value_or(QString());
    }
    // `sql` with every "%1" standing for the day number `day` in this home's
    // form of a date: the embedded home keeps day numbers; on the server it
    // is a timestamp, and day arithmetic (d + n, d - n) works on it as on an
    // Oracle DATE through the test database's own operators.
    QString dated(const QString& sql, double day) const
    {
        if (database_.home() == Home::Embedded)
            return QString(sql).replace(QStringLiteral("%1"), QString::number(day));
        const QDateTime at = db::dateTimeFromDays(day);
        return QString(sql).replace(QStringLiteral("%1"),
                                    QStringLiteral("TIMESTAMP '%1'").arg(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }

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

private:
    static TestHome::Options withManySessions(TestHome::Options options)
    {
        options.manySessions = true;
        return options;
    }

    TestHome database_;
    std::unique_ptr<HomeSession> session_;
};

} // namespace erpdb_test
