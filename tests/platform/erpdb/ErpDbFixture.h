#pragma once

#include "SqlHelpers.h"

#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"

namespace erpdb_test {

// A database of its own in memory, logged in as the admin "velta".
class ErpDbFixture : public ::testing::Test {
protected:
    // Throw-away passwords, made anew for every run like a new database's.
    static const QString& adminPassword()
    {
        static const QString password = erpdb::randomPassword(16);
        return password;
    }
    static const QString& rolePassword()
    {
        static const QString password = erpdb::randomPassword(29);
        return password;
    }

    void SetUp() override
    {
        db_.reset(erpdb::openInMemory({QStringLiteral("velta"), adminPassword(), rolePassword()}));
    }

    sqlite3* db() const { return db_.get(); }

    // The name a routine is registered under, as the dictionary lists it.
    QString routine(const char* owner, const char* package, const char* name) const
    {
        const QString packageTest = package ? QStringLiteral("PACKAGE_NAME = '%1'").arg(QLatin1String(package))
                                            : QStringLiteral("PACKAGE_NAME IS NULL");
        const auto found = text(db(), QStringLiteral("SELECT SQLITE_NAME FROM temp.ORA_ROUTINES WHERE OWNER = '%1'"
                                                     " AND %2 AND ROUTINE_NAME = '%3'")
                                          .arg(QLatin1String(owner), packageTest, QLatin1String(name)));
        EXPECT_TRUE(found.has_value()) << owner << "." << (package ? package : "") << "." << name;
        return found.value_or(QString());
    }

private:
    erpdb::Handle db_;
};

} // namespace erpdb_test
