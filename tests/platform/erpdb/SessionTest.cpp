// What a session keeps: current company, formats, user, role, parameters,
// accounting inconsistencies, and the dictionary the driver reads.

#include "ErpDbFixture.h"

namespace {

using namespace erpdb_test;

class Session : public ErpDbFixture {};

TEST_F(Session, CurrentCompanyIsPerSessionState)
{
    const QString set = routine("VELTA", "PKG_VELTA", "SET_EMPRESA");
    const QString get = routine("VELTA", "PKG_VELTA", "GET_EMPRESA");
    EXPECT_EQ(number(db(), QStringLiteral("SELECT %1()").arg(get)), std::nullopt) << "no company before SET_EMPRESA";
    EXPECT_EQ(number(db(), QStringLiteral("SELECT %1(15)").arg(set)), std::nullopt) << "a procedure returns nothing";
    EXPECT_EQ(number(db(), QStringLiteral("SELECT %1()").arg(get)), 15);
    number(db(), QStringLiteral("SELECT %1(NULL)").arg(set));
    EXPECT_EQ(number(db(), QStringLiteral("SELECT %1()").arg(get)), std::nullopt) << "NULL clears it";
}

TEST_F(Session, NlsParametersIsAProcedureWithoutArguments)
{
    const Scalar s = scalar(db(), QStringLiteral("SELECT %1()").arg(routine("VELTA", nullptr, "SET_NLS_PARAMETERS")));
    EXPECT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_TRUE(s.isNull);
}

TEST_F(Session, UserIsUpperCase)
{
    EXPECT_EQ(text(db(), QStringLiteral("SELECT ORA_USER()")), QStringLiteral("VELTA"));
}

TEST_F(Session, PayeeModeFollowsTheSystemParameter)
{
    const QString fn = QStringLiteral("SELECT %1()").arg(routine("VELTA", nullptr, "VISUALIZA_FORNECEDOR_FAVORECID"));
    EXPECT_EQ(number(db(), fn), 0) << "the schema's default";
    exec(db(), QStringLiteral("UPDATE VELTA.PARAMETRO_SISTEMA SET VALOR = '1'"
                              " WHERE NOME_PARAMETRO = 'VISUALIZA_FORNECEDOR_FAVORECIDO'"));
    EXPECT_EQ(number(db(), fn), 1);
    exec(db(), QStringLiteral("DELETE FROM VELTA.PARAMETRO_SISTEMA"));
    EXPECT_EQ(number(db(), fn), 0) << "a missing parameter";
}

TEST_F(Session, SetRole)
{
    EXPECT_TRUE(scalar(db(), QStringLiteral("SELECT ORA_SET_ROLE('velta_user', '%1')").arg(rolePassword())).ok)
        << "right password; the role name is not case-sensitive";
    EXPECT_EQ(errorOf(db(), QStringLiteral("SELECT ORA_SET_ROLE('VELTA_USER', 'errada')")),
              QStringLiteral("ORA-01979: senha ausente ou inválida para a atribuição 'VELTA_USER'"));
    EXPECT_EQ(errorOf(db(), QStringLiteral("SELECT ORA_SET_ROLE('VELTA_USER', NULL)")),
              QStringLiteral("ORA-01979: senha ausente ou inválida para a atribuição 'VELTA_USER'"));
    EXPECT_TRUE(errorOf(db(), QStringLiteral("SELECT ORA_SET_ROLE('OUTRO', 'x')")).startsWith("ORA-01919: "));
}

TEST_F(Session, PasswordsAreStoredAsSaltedHashes)
{
    const auto rows = number(db(), QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT SALT, SENHA_HASH FROM VELTA.USUARIO_BANCO"
        " UNION ALL SELECT SALT, SENHA_HASH FROM VELTA.PAPEL_BANCO)"
        " WHERE SENHA_HASH LIKE '$y$%' AND length(SENHA_HASH) > length(SALT) + 40"
        " AND substr(SENHA_HASH, 1, length(SALT)) = SALT"));
    EXPECT_EQ(rows, 2) << "yescrypt in crypt(3) form, made with the salt kept beside it";
    const auto clear = number(db(), QStringLiteral(
        "SELECT COUNT(*) FROM VELTA.PAPEL_BANCO WHERE instr(SENHA_HASH || SALT, '%1') > 0")
        .arg(rolePassword()));
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(number(db(), QStringLiteral("SELECT COUNT(*) FROM VELTA.USUARIO_BANCO WHERE instr(SENHA_HASH || SALT, '%1') > 0")
                               .arg(adminPassword())),
              0);
}

TEST_F(Session, AccountingInconsistencies)
{
    const QString registra = routine("VELTA_FIS", "PKG_INCONSISTENCIA_CONTABIL", "REGISTRA_INCONSISTENCIA");
    const QString grava = routine("VELTA_FIS", "PKG_INCONSISTENCIA_CONTABIL", "GRAVA_INCONSISTENCIA");
    const QString zera = routine("VELTA_FIS", "PKG_INCONSISTENCIA_CONTABIL", "ZERA_INCONSISTENCIA");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO");

    number(db(), QStringLiteral("SELECT %1(1, 45000, 7, 'DP', '123-1', 'Conta não informada')").arg(registra));
    number(db(), QStringLiteral("SELECT %1(2, 45001, NULL, NULL, NULL, 'Centro de custo inexistente')").arg(registra));
    EXPECT_EQ(number(db(), count), 0) << "collected in the session only";

    number(db(), QStringLiteral("SELECT %1()").arg(grava));
    EXPECT_EQ(number(db(), count), 2);
    EXPECT_EQ(text(db(), QStringLiteral("SELECT USUARIO || '|' || DESCRICAO_ERRO FROM VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                                        " WHERE CHAVE = 7")),
              QStringLiteral("VELTA|Conta não informada"));

    number(db(), QStringLiteral("SELECT %1()").arg(zera));
    number(db(), QStringLiteral("SELECT %1()").arg(grava));
    EXPECT_EQ(number(db(), count), 2) << "after zera nothing is left to write";

    EXPECT_TRUE(errorOf(db(), QStringLiteral("SELECT %1(1, NULL, 1, 'DP', 'x', 'y')").arg(registra)).startsWith("ORA-01400: "));
}

TEST_F(Session, DictionaryListsRoutinesAndPrivateTables)
{
    EXPECT_EQ(text(db(), QStringLiteral("SELECT RETURN_KIND || ' ' || MIN_ARGS || '-' || MAX_ARGS FROM temp.ORA_ROUTINES"
                                        " WHERE ROUTINE_NAME = 'VALOR_ACRESCIMODESCONTO'")),
              QStringLiteral("NUMBER 3-3"));
    EXPECT_EQ(text(db(), QStringLiteral("SELECT quote(RETURN_KIND) FROM temp.ORA_ROUTINES WHERE ROUTINE_NAME = 'SET_EMPRESA'")),
              QStringLiteral("NULL")) << "a procedure";
    EXPECT_EQ(text(db(), QStringLiteral("SELECT group_concat(OWNER || '.' || TABLE_NAME || '=' || SQLITE_TABLE, ' ')"
                                        " FROM (SELECT * FROM temp.ORA_PRIVATE_TABLES ORDER BY TABLE_NAME)")),
              QStringLiteral("VELTA.CLAUSULA_IN=VELTA$CLAUSULA_IN VELTA.VELTA_SESSION=VELTA$VELTA_SESSION"));
    // Every private table named there exists in the temp schema.
    EXPECT_EQ(number(db(), QStringLiteral("SELECT COUNT(*) FROM temp.ORA_PRIVATE_TABLES p"
                                          " JOIN temp.sqlite_master m ON m.name = p.SQLITE_TABLE AND m.type = 'table'")),
              2);
}

TEST_F(Session, PermittedCompaniesAreTheSessionUsers)
{
    exec(db(), QStringLiteral("INSERT INTO VELTA.EMPRESA_USUARIO VALUES ('VELTA', 1), ('VELTA', 3), ('OUTRO', 2)"));
    EXPECT_EQ(text(db(), QStringLiteral("SELECT group_concat(CODIGO_EMPRESA, ',') FROM"
                                        " (SELECT CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS ORDER BY 1)")),
              QStringLiteral("1,3"));
}

} // namespace
