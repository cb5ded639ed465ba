#pragma once

#include "SqlHelpers.h"

#include "platform/erpdb/ErpDatabase.h"

namespace erpdb_test {

// A database of its own in memory, logged in as the admin "velta".
class ErpDbFixture : public ::testing::Test {
protected:
    static constexpr const char* kAdminPassword = "senha-do-admin";
    static constexpr const char* kRolePassword = "ROLE0PASSWORD1FOR2TESTS3ONLY4";

    void SetUp() override
    {
        db_.reset(erpdb::openInMemory({QStringLiteral("velta"), QString::fromLatin1(kAdminPassword),
                                       QString::fromLatin1(kRolePassword)}));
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
