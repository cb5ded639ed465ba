// The routines of U_VELTA against the embedded ERP database, through the
// Oracle-dialect driver, on a connection the test owns as a host would.

#include "session/U_VELTA.h"

#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class Embedded : public ::testing::Test {
protected:
    void SetUp() override { database.bind(&handle); }

    // Runs one statement with text parameters on the library's alias.
    void exec(const QString& sql, const QStringList& values = {})
    {
        db::Query q;
        q.setSqlText(sql);
        for (int i = 0; i < values.size(); ++i)
            q.params().at(i).setAsString(values.at(i));
        q.execSql();
    }
    QStringList column(const QString& sql)
    {
        db::Query q;
        q.setSqlText(sql);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << (q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString());
        return out;
    }

    erpdb::Handle db{erpdb::openInMemory({QStringLiteral("VELTA"), erpdb::randomPassword(16),
                                          erpdb::randomPassword(29)})};
    VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, db.get()};
    db::Database database{QStringLiteral("Data_Base")};
};

TEST_F(Embedded, LeParametrosSessaoReadsTheBdeRowsInOrderAndDeletesThem)
{
    const char* insert = "insert into velta.velta_session (NAME, C_VALUE, N_VALUE) values (:n, :c, :v)";
    exec(insert, {"*BDE*USER NAME", "VELTA", "2"});
    exec(insert, {"*BDE*LANGUAGE", "3", "1"});
    exec(insert, {"OUTRO", "x", "0"});

    EXPECT_EQ(LeParametrosSessao(), QStringLiteral("LANGUAGE=3\nUSER NAME=VELTA\n"));
    EXPECT_EQ(column("select NAME from velta.velta_session"), QStringList{"OUTRO"});
    EXPECT_EQ(LeParametrosSessao(), QString()); // nothing left: empty, and the delete still runs
}

TEST_F(Embedded, KeyListsFillTheColumnOfTheKindAndEmptyByKey)
{
    InsereClausulaIn(1, db::Variant::fromUInt8(7));
    InsereClausulaIn(1, db::Variant::fromDouble(2.5));
    InsereClausulaIn(5, db::Variant::fromString("N"));
    InsereClausulaIn(5, db::Variant::fromDateTime(db::toDays(QDate(2024, 3, 5))));
    EXPECT_THROW(InsereClausulaIn(5, db::Variant::fromBool(true)), db::Error);

    EXPECT_EQ(column("SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"), (QStringList{"2.5", "7"}));
    EXPECT_EQ(column("SELECT CARACTER FROM VELTA.CLAUSULA_IN WHERE CHAVE = 5 AND DATA IS NULL"), QStringList{"N"});
    db::Query date;
    date.setSqlText("SELECT DATA FROM VELTA.CLAUSULA_IN WHERE CHAVE = 5 AND CARACTER IS NULL");
    date.open();
    ASSERT_EQ(date.recordCount(), 1);
    EXPECT_EQ(date.field(0).kind(), db::FieldKind::DateTime);
    EXPECT_EQ(db::dateFromDays(date.field(0).asDateTime()), QDate(2024, 3, 5));

    LimpaClausulaIn(1);
    LimpaClausulaIn(1); // an empty list is no error
    EXPECT_TRUE(column("SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1").isEmpty());
    EXPECT_EQ(column("SELECT COUNT(*) FROM VELTA.CLAUSULA_IN WHERE CHAVE = 5"), QStringList{"2"});
}

// Large and tiny doubles reach the key list as the text FloatToStr makes of
// them, in exponent notation; the NUMBER column reads it back exactly.
TEST_F(Embedded, KeyListsTakeNumbersWhoseTextHasAnExponent)
{
    for (const double v : {1e15, 1.5e-7, -2.5e20}) {
        SCOPED_TRACE(v);
        LimpaClausulaIn(3);
        InsereClausulaIn(3, db::Variant::fromDouble(v));
        db::Query q;
        q.setSqlText("SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 3");
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.field(0).asFloat(), v);
    }
}

TEST_F(Embedded, CompanyRoutines)
{
    exec("INSERT INTO VELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (15, :r, '11222333000181')",
         {"Comércio Águia ltda"});
    exec("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(15); END;");
    EXPECT_EQ(EmpresaAtual().toInt32(), 15);
    EXPECT_EQ(NomeEmpresa(15), QStringLiteral("COMéRCIO ÁGUIA LTDA"));
    EXPECT_EQ(NomeEmpresa(16), QString());
    EXPECT_FALSE(LogotipoEmpresa().has_value()); // no logo stored
}

TEST_F(Embedded, UserClockAndLookup)
{
    EXPECT_EQ(UsuarioBanco().trimmed().toUpper(), QStringLiteral("VELTA"));
    const double server = DataHoraServidor();
    const double local = db::toDays(QDateTime::currentDateTime());
    EXPECT_NEAR(server, local, 5.0 / 86400);

    exec("INSERT INTO VELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (3, 'Filial', '11222333000262')");
    EXPECT_EQ(BuscaCampo("VELTA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", db::Variant::fromString("3")).toString(),
              QStringLiteral("Filial"));
    EXPECT_TRUE(BuscaCampo("VELTA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "CGC = 'x'",
                           db::Variant::fromString("3")).isNull());
}

} // namespace
