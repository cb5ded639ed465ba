#pragma once

// Small plain-SQLite helpers for the database side's tests: the package
// routines are reached under their registered names, as the driver would.

#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <optional>

namespace erpdb_test {

inline void exec(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const QString text = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    ASSERT_EQ(rc, SQLITE_OK) << text.toStdString() << "\n in: " << sql.toStdString();
}

// The first column of the first row, or the error text when the statement fails.
struct Scalar {
    bool ok = true;
    bool isNull = true;
    double number = 0;
    QString text;
    QString error;
};

inline Scalar scalar(sqlite3* db, const QString& sql)
{
    Scalar out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        out.ok = false;
        out.error = QString::fromUtf8(sqlite3_errmsg(db));
        return out;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        out.isNull = sqlite3_column_type(stmt, 0) == SQLITE_NULL;
        out.number = sqlite3_column_double(stmt, 0);
        out.text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    } else if (rc != SQLITE_DONE) {
        out.ok = false;
        out.error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return out;
}

inline std::optional<double> number(sqlite3* db, const QString& sql)
{
    const Scalar s = scalar(db, sql);
    EXPECT_TRUE(s.ok) << s.error.toStdString() << "\n in: " << sql.toStdString();
    if (!s.ok || s.isNull)
        return std::nullopt;
    return s.number;
}

inline std::optional<QString> text(sqlite3* db, const QString& sql)
{
    const Scalar s = scalar(db, sql);
    EXPECT_TRUE(s.ok) << s.error.toStdString() << "\n in: " << sql.toStdString();
    if (!s.ok || s.isNull)
        return std::nullopt;
    return s.text;
}

inline QString errorOf(sqlite3* db, const QString& sql)
{
    const Scalar s = scalar(db, sql);
    EXPECT_FALSE(s.ok) << "expected an error from: " << sql.toStdString();
    return s.error;
}

} // namespace erpdb_test
