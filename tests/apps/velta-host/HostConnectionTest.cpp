// What velta-host leaves on its connection for the library: the session as
// the ERP's host prepares it, and its parameters in the session table.

#include "apps/velta-host/HostConnection.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"

#include <gtest/gtest.h>

namespace {

class HostConnection : public ::testing::Test {
protected:
    // What the library sees on the handle once the host has handed it over.
    QString library(const QString& sql)
    {
        db::Database library(QStringLiteral("Data_Base"));
        library.bind(&handle);
        db::Query q(QStringLiteral("Data_Base"));
        q.setSqlText(sql);
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << (q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString());
        return rows.join(QLatin1Char('|'));
    }

    const QString rolePassword = erpdb::randomPassword(29);
    erpdb::Handle db{erpdb::openInMemory({QStringLiteral("VELTA"), erpdb::randomPassword(16), rolePassword})};
    VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, db.get()};
};

TEST_F(HostConnection, TheLibraryFindsTheChosenCompanyCurrentAndTheParametersStored)
{
    ASSERT_EQ(library(QStringLiteral("SELECT VELTA.PKG_VELTA.GET_EMPRESA FROM DUAL")), QStringLiteral("<null>"));
    HostOptions options;
    options.company = 7;
    options.language = 3;
    prepareForLibrary(handle, QStringLiteral("/srv/velta"),
                      erpdb::Settings{QString(), QStringLiteral("VELTA"), QString(), rolePassword}, options);

    EXPECT_EQ(library(QStringLiteral("SELECT VELTA.PKG_VELTA.GET_EMPRESA FROM DUAL")), QStringLiteral("7"));
    EXPECT_EQ(library(QStringLiteral("SELECT NAME || '=' || C_VALUE FROM velta.velta_session ORDER BY N_VALUE")),
              QStringLiteral("*BDE*SERVER NAME=/srv/velta|*BDE*USER NAME=VELTA|*BDE*LANGUAGE=3|*BDE*DEFAULT COMPANY=7"));
}

TEST_F(HostConnection, AWrongRolePasswordStopsTheHandOver)
{
    HostOptions options;
    const erpdb::Settings wrong{QString(), QStringLiteral("VELTA"), QString(), QStringLiteral("OUTRASENHA")};
    EXPECT_THROW(prepareForLibrary(handle, QStringLiteral("/srv/velta"), wrong, options), db::Error);
    EXPECT_EQ(library(QStringLiteral("SELECT COUNT(*) FROM velta.velta_session")), QStringLiteral("0"));
}

} // namespace
