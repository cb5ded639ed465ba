// The statements that the routines of U_VELTA send and how they read the
// answers, over a scripted connection.

#include "session/U_VELTA.h"

#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "tests/support/ScriptedConnection.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedConnection;

class Statements : public ::testing::Test {
protected:
    void SetUp() override { database.bind(&connection); }

    ScriptedConnection connection;
    db::Database database{QStringLiteral("Data_Base")};
};

TEST_F(Statements, NomeEmpresaOfZeroOrBelowTouchesNoDatabase)
{
    for (double codigo : {0.0, -1.0})
        EXPECT_EQ(NomeEmpresa(codigo), QStringLiteral("<Todas>"));
    EXPECT_TRUE(connection.statements.empty());
}

TEST_F(Statements, NomeEmpresaUpperCasesAsciiLettersOnly)
{
    connection.answer("RAZAO_SOCIAL", {{"NOME", db::FieldKind::Text}},
                      {{db::Variant::fromString("Comércio São João ltda")}});
    EXPECT_EQ(NomeEmpresa(7), QStringLiteral("COMéRCIO SãO JOãO LTDA"));
    ASSERT_EQ(connection.statements.size(), 1u);
    EXPECT_EQ(connection.statements[0].sql,
              QStringLiteral("select RAZAO_SOCIAL NOME from VELTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    const db::BoundParam* empresa = connection.statements[0].param("empresa");
    ASSERT_NE(empresa, nullptr);
    EXPECT_EQ(empresa->type, db::ParamType::Float);
    EXPECT_EQ(empresa->value.toDouble(), 7.0);
}

TEST_F(Statements, NomeEmpresaOfAnUnknownCodeIsEmpty)
{
    connection.answer("RAZAO_SOCIAL", {{"NOME", db::FieldKind::Text}}, {});
    EXPECT_EQ(NomeEmpresa(99), QString());
}

TEST_F(Statements, BuscaCampoBuildsOneOrTwoLinesAndBindsTheValueAsText)
{
    connection.answer("SELECT", {{"NOME", db::FieldKind::Text}}, {{db::Variant::fromString("Banco do Brasil")}});
    EXPECT_EQ(BuscaCampo("VELTA_FIN.Banco", "Nome", "codigo_banco", "", db::Variant::fromString("1")).toString(),
              QStringLiteral("Banco do Brasil"));
    EXPECT_EQ(connection.statements.back().sql, QStringLiteral("SELECT Nome FROM VELTA_FIN.Banco WHERE codigo_banco = :1"));

    BuscaCampo("VELTA_FIN.Especie", "Descricao", "codigo_especie", "USUARIO = 'VELTA'", db::Variant::fromDouble(2.5));
    EXPECT_EQ(connection.statements.back().sql,
              QStringLiteral("SELECT Descricao FROM VELTA_FIN.Especie WHERE codigo_especie = :1\nAND (USUARIO = 'VELTA')"));
    const db::BoundParam* one = connection.statements.back().param("1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->type, db::ParamType::Text);
    EXPECT_EQ(one->value.toString(), QStringLiteral("2,5"));
}

TEST_F(Statements, BuscaCampoGivesNullWithoutARowAndTheValueInItsKindWithOne)
{
    connection.answer("FROM VAZIA", {{"X", db::FieldKind::Float}}, {});
    connection.answer("FROM CHEIA", {{"X", db::FieldKind::Float}}, {{db::Variant::fromDouble(15)}});
    EXPECT_TRUE(BuscaCampo("VAZIA", "X", "K", "", db::Variant::fromString("1")).isNull());
    const db::Variant found = BuscaCampo("CHEIA", "X", "K", "", db::Variant::fromString("1"));
    EXPECT_EQ(found.type(), db::VarType::Double);
    EXPECT_EQ(found.toDouble(), 15.0);
}

TEST_F(Statements, EmpresaAtualIsA32BitIntegerAndNullReadsAsZero)
{
    connection.answer("Get_Empresa", {{"EMPRESA", db::FieldKind::Float}}, {{db::Variant::fromDouble(15)}});
    db::Variant v = EmpresaAtual();
    EXPECT_EQ(v.type(), db::VarType::Int32);
    EXPECT_EQ(v.toInt32(), 15);
    EXPECT_EQ(connection.statements.back().sql, QStringLiteral("select VELTA.PKG_VELTA.Get_Empresa EMPRESA from dual"));

    connection.rules.clear();
    connection.answer("Get_Empresa", {{"EMPRESA", db::FieldKind::Float}}, {{db::Variant::null()}});
    v = EmpresaAtual();
    EXPECT_EQ(v.type(), db::VarType::Int32);
    EXPECT_EQ(v.toInt32(), 0);
}

TEST_F(Statements, DataHoraServidorAndUsuarioBancoReadTheirAliases)
{
    const double at = db::toDays(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    connection.answer("SYSDATE", {{"Data", db::FieldKind::DateTime}}, {{db::Variant::fromDateTime(at)}});
    connection.answer("user", {{"USER", db::FieldKind::Text}}, {{db::Variant::fromString("VELTA")}});
    EXPECT_EQ(DataHoraServidor(), at);
    EXPECT_EQ(connection.statements.back().sql, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("VELTA"));
    EXPECT_EQ(connection.statements.back().sql, QStringLiteral("select user \"USER\" from dual"));
}

TEST_F(Statements, KeyListStatementsChooseTheColumnByKind)
{
    struct Case {
        db::Variant value;
        const char* secondLine;
        const char* dados;
    };
    const double march5 = db::toDays(QDate(2024, 3, 5));
    const Case cases[] = {
        {db::Variant::fromUInt8(7), "NUMERO ) ", "7"},
        {db::Variant::fromInt16(3), "NUMERO ) ", "3"},
        {db::Variant::fromInt32(70000), "NUMERO ) ", "70000"},
        {db::Variant::fromSingle(1.5f), "NUMERO ) ", "1,5"},
        {db::Variant::fromDouble(0.25), "NUMERO ) ", "0,25"},
        {db::Variant::fromCurrency(10), "NUMERO ) ", "10"},
        {db::Variant::fromDateTime(march5), "DATA )", "05/03/2024"},
        {db::Variant::fromAnsiString("T"), "CARACTER ) ", "T"},
        {db::Variant::fromString("Ç"), "CARACTER ) ", "Ç"},
    };
    for (const Case& c : cases) {
        connection.statements.clear();
        InsereClausulaIn(5, c.value);
        ASSERT_EQ(connection.statements.size(), 1u);
        const auto& st = connection.statements[0];
        EXPECT_EQ(st.sql, QStringLiteral("INSERT INTO VELTA.CLAUSULA_IN ( CHAVE , \n") + QString::fromUtf8(c.secondLine)
                              + QStringLiteral("\nVALUES ( :CHAVE , :DADOS )"));
        EXPECT_EQ(st.param("CHAVE")->type, db::ParamType::Integer);
        EXPECT_EQ(st.param("CHAVE")->value.toInt32(), 5);
        EXPECT_EQ(st.param("DADOS")->type, db::ParamType::Text);
        EXPECT_EQ(st.param("DADOS")->value.toString(), QString::fromUtf8(c.dados));
    }
}

TEST_F(Statements, OtherKindsAreRefusedBeforeAnyStatement)
{
    for (const db::Variant& v : {db::Variant::fromBool(true), db::Variant::null(), db::Variant(),
                                 db::Variant::fromInt64(1)}) {
        try {
            InsereClausulaIn(1, v);
            ADD_FAILURE() << "accepted " << db::typeName(v.type());
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_TRUE(connection.statements.empty());
}

TEST_F(Statements, LimpaClausulaInDeletesOneKey)
{
    LimpaClausulaIn(1);
    ASSERT_EQ(connection.statements.size(), 1u);
    EXPECT_EQ(connection.statements[0].sql, QStringLiteral("DELETE VELTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    EXPECT_EQ(connection.statements[0].param("Chave")->type, db::ParamType::Integer);
    EXPECT_EQ(connection.statements[0].param("Chave")->value.toInt32(), 1);
}

TEST_F(Statements, LeParametrosSessaoReadsInOrderThenDeletes)
{
    connection.answer("select * from velta.velta_session",
                      {{"NAME", db::FieldKind::Text}, {"C_VALUE", db::FieldKind::Text}, {"N_VALUE", db::FieldKind::Float}},
                      {{db::Variant::fromString("*BDE*LANGUAGE"), db::Variant::fromString("3"), db::Variant::fromDouble(1)},
                       {db::Variant::fromString("*BDE*USER NAME"), db::Variant::fromString("VELTA"), db::Variant::fromDouble(2)},
                       {db::Variant::fromString("*BDE*SCHEMA CACHE DIR"), db::Variant::null(), db::Variant::fromDouble(3)}});
    EXPECT_EQ(LeParametrosSessao(), QStringLiteral("LANGUAGE=3\nUSER NAME=VELTA\nSCHEMA CACHE DIR=\n"));
    EXPECT_EQ(connection.sqls(),
              (QStringList{"select * from velta.velta_session where name like '*BDE*%' order by n_value",
                           "delete velta.velta_session where name like '*BDE*%'"}));
}

TEST_F(Statements, LeParametrosSessaoDeletesNothingWhenTheReadFails)
{
    connection.fail("select * from velta.velta_session", "ORA-00942: a tabela ou view não existe");
    EXPECT_THROW(LeParametrosSessao(), db::Error);
    EXPECT_EQ(connection.statements.size(), 1u);
}

TEST_F(Statements, LogotipoEmpresaDecodesTheImageAndNeverFails)
{
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");

    const std::vector<db::ColumnInfo> columns{{"LOGOTIPO", db::FieldKind::Blob}};
    connection.answer("LOGOTIPO", columns, {{db::Variant::fromBytes(png)}});
    std::optional<QImage> logo = LogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(4, 3));
    EXPECT_EQ(connection.statements.back().sql,
              QStringLiteral("SELECT LOGOTIPO FROM VELTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = VELTA.PKG_VELTA.GET_EMPRESA"));

    const struct {
        const char* why;
        std::vector<std::vector<db::Variant>> rows;
    } none[] = {
        {"no row", {}},
        {"null logo", {{db::Variant::null()}}},
        {"bytes that are no image", {{db::Variant::fromBytes("not an image")}}},
    };
    for (const auto& n : none) {
        connection.rules.clear();
        connection.answer("LOGOTIPO", columns, n.rows);
        EXPECT_FALSE(LogotipoEmpresa().has_value()) << n.why;
    }
    connection.rules.clear();
    connection.fail("LOGOTIPO", "ORA-03113: fim de arquivo no canal de comunicação");
    EXPECT_FALSE(LogotipoEmpresa().has_value());
}

TEST(StatementsWithoutDatabase, ErrorsPropagateAsDatabaseErrors)
{
    // No object has the alias: the access layer's error reaches the caller.
    EXPECT_THROW(UsuarioBanco(), db::Error);
    EXPECT_THROW(LimpaClausulaIn(1), db::Error);
}

} // namespace
