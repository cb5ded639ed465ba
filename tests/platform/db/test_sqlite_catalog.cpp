// The catalog that the Oracle-dialect translation reads from an SQLite
// connection: schemas of attached files, declared column types, routines and
// session-private tables of the data dictionary in `temp`.

#include "platform/db/sqlite/OracleTranslator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using db::FieldKind;
using db::sqlite::Catalog;

class SqliteCatalog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        exec("ATTACH ':memory:' AS VELTA_FIN;"
             "CREATE TABLE VELTA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR NUMBER NOT NULL,"
             "  DATA_EMISSAO DATE, OBSERVACAO VARCHAR2(255), ARQUIVO BLOB);"
             "CREATE VIEW VELTA_FIN.V_TITULO AS SELECT SEQUENCIAL_TITULO_PAGAR, DATA_EMISSAO FROM TITULO_PAGAR;"
             "CREATE TABLE MAIN_ONLY (A NUMBER);"
             "CREATE TABLE BOTH_PLACES (IN_MAIN NUMBER);"
             "CREATE TEMP TABLE BOTH_PLACES (IN_TEMP DATE);"
             "CREATE TEMP TABLE TEMP_ONLY (B VARCHAR2(10));");
        catalog_ = db::sqlite::makeSqliteCatalog(db_);
    }
    void TearDown() override
    {
        catalog_.reset();
        sqlite3_close(db_);
    }

    void exec(const char* sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }

    // The dictionary the embedded ERP database publishes on its connections.
    void createDictionary()
    {
        exec("CREATE TEMP TABLE ORA_ROUTINES (OWNER TEXT NOT NULL, PACKAGE_NAME TEXT, ROUTINE_NAME TEXT NOT NULL,"
             "  SQLITE_NAME TEXT NOT NULL, RETURN_KIND TEXT, MIN_ARGS INTEGER NOT NULL, MAX_ARGS INTEGER NOT NULL);"
             "INSERT INTO ORA_ROUTINES VALUES"
             "  ('VELTA_FIN', 'PKG_TITULO_PAGAR', 'VALOR_ABERTO', 'VELTA_FIN$PKG_TITULO_PAGAR$VALOR_ABERTO', 'NUMBER', 2, 2),"
             "  ('VELTA_FIN', 'PKG_TITULO_PAGAR', 'DATA_LIMITE', 'VF$DATA_LIMITE', 'DATE', 1, 2),"
             "  ('VELTA_FIN', 'PKG_CUSTO_TITULO_PAGAR', 'CONCATENA_OBSERVACAO', 'VF$OBS', 'VARCHAR2', 2, 2),"
             "  ('VELTA', NULL, 'VISUALIZA_FORNECEDOR_FAVORECID', 'VELTA$VISUALIZA', 'NUMBER', 0, 0),"
             "  ('VELTA', 'PKG_VELTA', 'LIMPA', 'VELTA$LIMPA', NULL, 0, 1);"
             "CREATE TEMP TABLE ORA_PRIVATE_TABLES (OWNER TEXT NOT NULL, TABLE_NAME TEXT NOT NULL,"
             "  SQLITE_TABLE TEXT NOT NULL);"
             "INSERT INTO ORA_PRIVATE_TABLES VALUES ('VELTA', 'CLAUSULA_IN', 'VELTA$CLAUSULA_IN'),"
             "  ('VELTA', 'VELTA_SESSION', 'VELTA$VELTA_SESSION');");
    }

    static std::vector<std::pair<QString, QString>> pairs(const std::vector<Catalog::Column>& columns)
    {
        std::vector<std::pair<QString, QString>> result;
        for (const auto& c : columns)
            result.emplace_back(c.name, c.declType);
        return result;
    }

    sqlite3* db_ = nullptr;
    std::unique_ptr<Catalog> catalog_;
};

using Pairs = std::vector<std::pair<QString, QString>>;

TEST_F(SqliteCatalog, SchemasAreTheAttachedDatabasesWhateverTheCase)
{
    EXPECT_TRUE(catalog_->isSchema("VELTA_FIN"));
    EXPECT_TRUE(catalog_->isSchema("velta_fin"));
    EXPECT_TRUE(catalog_->isSchema("main"));
    EXPECT_TRUE(catalog_->isSchema("TEMP"));
    EXPECT_FALSE(catalog_->isSchema("VELTA_MAT"));
}

TEST_F(SqliteCatalog, SchemaAttachedLaterIsFound)
{
    EXPECT_FALSE(catalog_->isSchema("VELTA_MAT"));
    exec("ATTACH ':memory:' AS VELTA_MAT;");
    EXPECT_TRUE(catalog_->isSchema("velta_mat"));
}

TEST_F(SqliteCatalog, ColumnsKeepTheirDeclaredTypesInOrder)
{
    const auto columns = catalog_->tableColumns("velta_fin", "titulo_pagar");
    ASSERT_TRUE(columns);
    EXPECT_EQ(pairs(*columns), (Pairs{{"SEQUENCIAL_TITULO_PAGAR", "NUMBER"}, {"DATA_EMISSAO", "DATE"},
                                      {"OBSERVACAO", "VARCHAR2(255)"}, {"ARQUIVO", "BLOB"}}));
}

TEST_F(SqliteCatalog, ViewsPassTheirColumnsTypesThrough)
{
    const auto columns = catalog_->tableColumns("VELTA_FIN", "V_TITULO");
    ASSERT_TRUE(columns);
    EXPECT_EQ(pairs(*columns), (Pairs{{"SEQUENCIAL_TITULO_PAGAR", "NUMBER"}, {"DATA_EMISSAO", "DATE"}}));
}

TEST_F(SqliteCatalog, WithoutSchemaMainComesBeforeTemp)
{
    const auto both = catalog_->tableColumns("", "both_places");
    ASSERT_TRUE(both);
    EXPECT_EQ(pairs(*both), (Pairs{{"IN_MAIN", "NUMBER"}}));
    const auto tempOnly = catalog_->tableColumns("", "TEMP_ONLY");
    ASSERT_TRUE(tempOnly);
    EXPECT_EQ(pairs(*tempOnly), (Pairs{{"B", "VARCHAR2(10)"}}));
    EXPECT_TRUE(catalog_->tableColumns("", "MAIN_ONLY"));
}

TEST_F(SqliteCatalog, UnknownTablesAndSchemasHaveNoColumns)
{
    EXPECT_FALSE(catalog_->tableColumns("VELTA_FIN", "NO_SUCH_TABLE"));
    EXPECT_FALSE(catalog_->tableColumns("NO_SUCH_SCHEMA", "TITULO_PAGAR"));
    EXPECT_FALSE(catalog_->tableColumns("", "TITULO_PAGAR"));   // it lives in VELTA_FIN only
}

TEST_F(SqliteCatalog, NamesReachTheDatabaseAsValuesNotAsSql)
{
    EXPECT_FALSE(catalog_->tableColumns("main", "x\"); DROP TABLE MAIN_ONLY; --"));
    EXPECT_FALSE(catalog_->tableColumns("main\".x", "MAIN_ONLY"));
    EXPECT_FALSE(catalog_->isSchema("main' OR '1'='1"));
    EXPECT_TRUE(catalog_->tableColumns("main", "MAIN_ONLY"));
}

TEST_F(SqliteCatalog, FoundTablesAreCachedAndMissingOnesLookedUpAgain)
{
    EXPECT_FALSE(catalog_->tableColumns("", "LATER"));
    exec("CREATE TABLE LATER (X DATE);");
    ASSERT_TRUE(catalog_->tableColumns("", "later"));
    exec("DROP TABLE LATER;");
    const auto cached = catalog_->tableColumns("", "LATER");
    ASSERT_TRUE(cached);
    EXPECT_EQ(pairs(*cached), (Pairs{{"X", "DATE"}}));
}

TEST_F(SqliteCatalog, RoutinesComeFromTheDictionary)
{
    createDictionary();
    struct Case {
        const char *owner, *package, *name;
        const char* sqliteName;
        std::optional<FieldKind> kind;
        int minArgs, maxArgs;
    } cases[] = {
        {"VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ABERTO", "VELTA_FIN$PKG_TITULO_PAGAR$VALOR_ABERTO", FieldKind::Float, 2, 2},
        {"velta_fin", "pkg_titulo_pagar", "valor_aberto", "VELTA_FIN$PKG_TITULO_PAGAR$VALOR_ABERTO", FieldKind::Float, 2, 2},
        {"VELTA_FIN", "PKG_TITULO_PAGAR", "DATA_LIMITE", "VF$DATA_LIMITE", FieldKind::DateTime, 1, 2},
        {"Velta_Fin", "Pkg_Custo_Titulo_Pagar", "Concatena_Observacao", "VF$OBS", FieldKind::Text, 2, 2},
        {"velta", "", "visualiza_fornecedor_favorecid", "VELTA$VISUALIZA", FieldKind::Float, 0, 0},
        {"VELTA", "PKG_VELTA", "LIMPA", "VELTA$LIMPA", std::nullopt, 0, 1},   // a procedure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + "." + c.package + "." + c.name);
        const auto r = catalog_->routine(c.owner, c.package, c.name);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->sqliteName, c.sqliteName);
        EXPECT_EQ(r->returnKind, c.kind);
        EXPECT_EQ(r->minArgs, c.minArgs);
        EXPECT_EQ(r->maxArgs, c.maxArgs);
    }
}

TEST_F(SqliteCatalog, RoutinesMatchOwnerPackageAndNameExactly)
{
    createDictionary();
    EXPECT_FALSE(catalog_->routine("VELTA_FIN", "PKG_TITULO_PAGAR", "NO_SUCH"));
    EXPECT_FALSE(catalog_->routine("VELTA", "PKG_TITULO_PAGAR", "VALOR_ABERTO"));         // other owner
    EXPECT_FALSE(catalog_->routine("VELTA_FIN", "", "VALOR_ABERTO"));                     // packaged only
    EXPECT_FALSE(catalog_->routine("VELTA", "PKG_VELTA", "VISUALIZA_FORNECEDOR_FAVORECID"));   // standalone only
}

TEST_F(SqliteCatalog, PrivateTablesComeFromTheDictionary)
{
    createDictionary();
    EXPECT_EQ(catalog_->privateTable("VELTA", "CLAUSULA_IN"), QString("VELTA$CLAUSULA_IN"));
    EXPECT_EQ(catalog_->privateTable("velta", "velta_session"), QString("VELTA$VELTA_SESSION"));
    EXPECT_FALSE(catalog_->privateTable("VELTA_FIN", "CLAUSULA_IN"));
    EXPECT_FALSE(catalog_->privateTable("VELTA", "EMPRESAS_PERMITIDAS"));
}

TEST_F(SqliteCatalog, WithoutDictionaryThereAreNoRoutinesNorPrivateTables)
{
    EXPECT_FALSE(catalog_->routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ABERTO"));
    EXPECT_FALSE(catalog_->privateTable("VELTA", "CLAUSULA_IN"));
}

} // namespace
