// The demo data generator: the same options give the same rows, and the rows
// keep the rules a payables module lives by.

#include "ErpDbFixture.h"

#include "platform/erpdb/Cnpj.h"
#include "platform/erpdb/DemoData.h"

#include <QCryptographicHash>

namespace {

using namespace erpdb_test;

const QDate kToday(2024, 6, 14);

erpdb::Handle demoDatabase(int titles, uint64_t seed = erpdb::DemoOptions().seed)
{
    erpdb::Handle db(erpdb::openInMemory({QStringLiteral("VELTA"), QStringLiteral("x"), QStringLiteral("y")}));
    erpdb::DemoOptions options;
    options.titles = titles;
    options.today = kToday;
    options.seed = seed;
    erpdb::generateDemoData(db.get(), options);
    return db;
}

// SHA-256 over every row of every table, in rowid order, with each value's
// type. The account tables are left out: their salts are random by design.
QByteArray contentHash(sqlite3* db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList tables;
    for (const char* schema : erpdb::kSchemas) {
        sqlite3_stmt* list = nullptr;
        const QString sql = QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT IN"
                                           " ('USUARIO_BANCO', 'PAPEL_BANCO') ORDER BY name")
                                .arg(QLatin1String(schema));
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            tables << QStringLiteral("%1.%2").arg(QLatin1String(schema),
                                                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))));
        sqlite3_finalize(list);
    }
    for (const QString& table : tables) {
        hash.addData(table.toUtf8());
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table).toUtf8().constData(), -1,
                           &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                const int type = sqlite3_column_type(rows, c);
                hash.addData(QByteArray::number(type));
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows, c));
                hash.addData(QByteArray(bytes, sqlite3_column_bytes(rows, c)));
                hash.addData("|");
            }
        }
        sqlite3_finalize(rows);
    }
    return hash.result().toHex();
}

TEST(DemoData, SameOptionsSameContent)
{
    const erpdb::Handle a = demoDatabase(300);
    const erpdb::Handle b = demoDatabase(300);
    EXPECT_EQ(contentHash(a.get()), contentHash(b.get()));
    const erpdb::Handle other = demoDatabase(300, 12345);
    EXPECT_NE(contentHash(a.get()), contentHash(other.get())) << "the seed matters";
}

class DemoInvariants : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db_ = new erpdb::Handle(demoDatabase(3000)); }
    static void TearDownTestSuite()
    {
        delete db_;
        db_ = nullptr;
    }
    static sqlite3* db() { return db_->get(); }

    static double count(const char* sql) { return number(db(), QString::fromUtf8(sql)).value_or(-1); }

private:
    static erpdb::Handle* db_;
};

erpdb::Handle* DemoInvariants::db_ = nullptr;

TEST_F(DemoInvariants, EveryCnpjHasValidCheckDigits)
{
    for (const char* sql : {"SELECT CGC FROM VELTA_MAT.FORNECEDOR", "SELECT CGC FROM VELTA_FIS.EMPRESA",
                            "SELECT CGC_MATRIZ FROM VELTA_MAT.FORNECEDOR WHERE CGC_MATRIZ IS NOT NULL"}) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db(), sql, -1, &stmt, nullptr), SQLITE_OK);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString cnpj = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            EXPECT_TRUE(erpdb::isValidCnpj(cnpj)) << cnpj.toStdString();
            ++rows;
        }
        sqlite3_finalize(stmt);
        EXPECT_GT(rows, 0) << sql;
    }
}

TEST_F(DemoInvariants, ParentCompaniesAreSuppliers)
{
    EXPECT_GT(count("SELECT COUNT(*) FROM VELTA_MAT.FORNECEDOR WHERE CGC_MATRIZ <> CGC"), 0) << "branches exist";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VELTA_MAT.FORNECEDOR F WHERE CGC_MATRIZ IS NOT NULL AND NOT EXISTS"
                    " (SELECT 1 FROM VELTA_MAT.FORNECEDOR M WHERE M.CGC = F.CGC_MATRIZ)"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VELTA_MAT.FORNECEDOR F WHERE NOT EXISTS"
                    " (SELECT 1 FROM VELTA_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = F.ID_ENTIDADE)"),
              0);
}

TEST_F(DemoInvariants, PaymentsNeverExceedTheTitle)
{
    EXPECT_EQ(count("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE"
                    " (SELECT TOTAL(VALOR_BRUTO) FROM VELTA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
                    " + (SELECT TOTAL(VALOR_BRUTO) FROM VELTA_FIN.PAGAMENTO_FATURA P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
                    " > T.VALOR - T.ABATIMENTO + 0.001"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VELTA_FIN.PAGAMENTO_TITULO WHERE abs(VALOR_LIQUIDO - (VALOR_BRUTO"
                    " + IFNULL(ACRESCIMO1,0) + IFNULL(ACRESCIMO2,0) - IFNULL(DESCONTO1,0) - IFNULL(DESCONTO2,0))) > 0.001"),
              0) << "net = gross + additions - discounts";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE SITUACAO_APROVACAO <> 'A' AND EXISTS"
                    " (SELECT 1 FROM VELTA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"),
              0) << "only approved titles are paid";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE DATA_BAIXA IS NOT NULL AND"
                    " (SELECT TOTAL(VALOR_BRUTO) FROM VELTA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
                    " + (SELECT TOTAL(VALOR_BRUTO) FROM VELTA_FIN.PAGAMENTO_FATURA P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
                    " < T.VALOR - T.ABATIMENTO - 0.001"),
              0) << "a settled title is fully paid";
}

TEST_F(DemoInvariants, EveryStateAndOrigin)
{
    EXPECT_EQ(text(db(), QStringLiteral("SELECT group_concat(S, '') FROM (SELECT DISTINCT SITUACAO_APROVACAO S"
                                        " FROM VELTA_FIN.TITULO_PAGAR ORDER BY 1)")),
              QStringLiteral("AENRV"));
    EXPECT_EQ(text(db(), QStringLiteral("SELECT group_concat(O, '') FROM (SELECT DISTINCT ORIGEM O"
                                        " FROM VELTA_FIN.TITULO_PAGAR ORDER BY 1)")),
              QStringLiteral("ADLMOPT"));
}

TEST_F(DemoInvariants, EveryStateAndOriginAtATinyScale)
{
    const erpdb::Handle tiny = demoDatabase(7);
    EXPECT_EQ(number(tiny.get(), QStringLiteral("SELECT COUNT(DISTINCT SITUACAO_APROVACAO) FROM VELTA_FIN.TITULO_PAGAR")), 5);
    EXPECT_EQ(number(tiny.get(), QStringLiteral("SELECT COUNT(DISTINCT ORIGEM) FROM VELTA_FIN.TITULO_PAGAR")), 7);
}

TEST_F(DemoInvariants, TheCasesTheReportMustHandleArePresent)
{
    struct Row {
        const char* what;
        const char* sql;
    };
    const Row rows[] = {
        {"payee titles", "SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE CODIGO_FAVORECIDO IS NOT NULL"},
        {"payees that are no supplier", "SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE CODIGO_FAVORECIDO IS NOT NULL"
                                        " AND NOT EXISTS (SELECT 1 FROM VELTA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO)"},
        {"suppliers that do not exist", "SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE NOT EXISTS"
                                        " (SELECT 1 FROM VELTA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR)"},
        {"several payments of one title", "SELECT COUNT(*) FROM (SELECT 1 FROM VELTA_FIN.PAGAMENTO_TITULO"
                                          " GROUP BY SEQUENCIAL_TITULO_PAGAR HAVING COUNT(*) > 1)"},
        {"payments on the same day with the same type", "SELECT COUNT(*) FROM (SELECT 1 FROM VELTA_FIN.PAGAMENTO_TITULO"
                                                        " GROUP BY SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA HAVING COUNT(*) > 1)"},
        {"invoice payments by offset (TIPO 'V')", "SELECT COUNT(*) FROM VELTA_FIN.PAGAMENTO_FATURA P JOIN VELTA_FIN.TIPO_BAIXA B"
                                                  " ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA WHERE B.TIPO = 'V'"},
        {"other invoice payments", "SELECT COUNT(*) FROM VELTA_FIN.PAGAMENTO_FATURA P JOIN VELTA_FIN.TIPO_BAIXA B"
                                   " ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA WHERE B.TIPO <> 'V'"},
        {"abatements", "SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE ABATIMENTO > 0"},
        {"electronic items with a return", "SELECT COUNT(*) FROM VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE RETORNO IS NOT NULL"},
        {"electronic items without a return", "SELECT COUNT(*) FROM VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE RETORNO IS NULL"},
        {"titles with two payment banks", "SELECT COUNT(*) FROM (SELECT 1 FROM VELTA_FIN.TITULO_PAGAR_MODALIDADE"
                                          " GROUP BY SEQUENCIAL_TITULO_PAGAR HAVING COUNT(DISTINCT CODIGO_BANCO) > 1)"},
        {"remarks", "SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE OBSERVACAO IS NOT NULL"},
        {"titles without remarks", "SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE OBSERVACAO IS NULL"},
        {"cost remarks", "SELECT COUNT(*) FROM VELTA_FIN.CUSTO_TITULO_PAGAR WHERE OBSERVACAO IS NOT NULL"},
        {"cost lines without a remark", "SELECT COUNT(*) FROM VELTA_FIN.CUSTO_TITULO_PAGAR WHERE OBSERVACAO IS NULL"},
        {"titles in a corrected index", "SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE CODIGO_INDICE <> 1"},
        {"quotations on the demo's today", "SELECT COUNT(*) FROM VELTA_FIN.MOVIMENTO_INDICE WHERE DATA = 45457"},
        {"titles due within a month of today", "SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE DATA_VENCIMENTO BETWEEN 45457 - 15 AND 45457 + 15"},
        {"accounting inconsistencies", "SELECT COUNT(*) FROM VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO"},
        {"company logos", "SELECT COUNT(*) FROM VELTA_FIS.EMPRESA WHERE hex(substr(LOGOTIPO, 1, 4)) = '89504E47'"},
        {"species of the admin", "SELECT COUNT(*) FROM VELTA_FIN.ESPECIE_TITULO_USUARIO WHERE USUARIO = 'VELTA'"},
        {"companies the admin may see", "SELECT COUNT(*) FROM VELTA.EMPRESAS_PERMITIDAS"},
        {"ledger accounts of suppliers", "SELECT COUNT(*) FROM VELTA_MAT.FORNECEDOR F JOIN VELTA_FIS.CONTA_CONTABIL C"
                                         " ON C.CODIGO_CONTA_CONTABIL = F.CODIGO_CONTA_CONTABIL"},
    };
    for (const Row& r : rows)
        EXPECT_GT(count(r.sql), 0) << r.what;
    EXPECT_EQ(count("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE OBSERVACAO = ''"), 0) << "empty texts are NULL";
}

} // namespace
