// schema.sql's types as the server declares them: whole-number columns of up
// to 18 digits are bigint held to their digits, every other number numeric.

#include "platform/erpdb/server/ServerSchema.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerSchemaTypes, WholeNumbersUpTo18DigitsAreBigintHeldToTheirDigits)
{
    const erpdb::server::ServerSchema schema = erpdb::server::ServerSchema::translate(QStringLiteral(
        "CREATE TABLE VELTA_FIN.T (\n"
        "  CHAVE NUMBER(10) NOT NULL PRIMARY KEY,\n"
        "  CODIGO NUMBER( 4 , 0 ),\n"
        "  MAIOR NUMBER(18),\n"
        "  GRANDE NUMBER(19),\n"
        "  VALOR NUMBER(15,2),\n"
        "  QUALQUER NUMBER,\n"
        "  NOME VARCHAR2(40) DEFAULT 'NUMBER(4)'\n"
        ")"));
    ASSERT_EQ(schema.tables.size(), 1u);
    const QString& sql = schema.tables.front().sql;
    struct Row {
        const char* why;
        const char* expected;
    };
    const Row rows[] = {
        {"a key, its constraints kept", "CHAVE bigint CHECK (CHAVE::numeric(10, 0) = CHAVE) NOT NULL PRIMARY KEY"},
        {"scale 0 written out", "CODIGO bigint CHECK (CODIGO::numeric(4, 0) = CODIGO)"},
        {"18 digits fit bigint", "MAIOR bigint CHECK (MAIOR::numeric(18, 0) = MAIOR)"},
        {"19 digits do not", "GRANDE numeric(19)"},
        {"a fraction", "VALOR numeric(15,2)"},
        {"no precision", "QUALQUER numeric"},
        {"a literal is not a type", "DEFAULT 'NUMBER(4)'"},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(sql.contains(QLatin1String(r.expected))) << r.why << "\n" << sql.toStdString();

    for (const char* whole : {"NUMBER(10)", "number(4,0)", "NUMBER ( 1 )", "NUMBER(18)"})
        EXPECT_TRUE(erpdb::server::isWholeNumberType(QLatin1String(whole))) << whole;
    for (const char* other : {"NUMBER", "NUMBER(19)", "NUMBER(15,2)", "NUMBER(0)", "VARCHAR2(10)"})
        EXPECT_FALSE(erpdb::server::isWholeNumberType(QLatin1String(other))) << other;
}

} // namespace
