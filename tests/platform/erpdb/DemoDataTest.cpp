// The demo data generator: the same options give the same rows, and the rows
// keep the rules a payables module lives by.

#include "ErpDbFixture.h"
#include "NativeSessions.h"

#include "platform/erpdb/server/ServerSchema.h"

#include "platform/erpdb/Cnpj.h"
#include "platform/erpdb/DemoData.h"

#include "platform/db/Error.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <cmath>

#include <map>

namespace {

using namespace erpdb_test;

const QDate kToday(2024, 6, 14);

erpdb::DemoOptions demoOptions(int titles, uint64_t seed = erpdb::DemoOptions().seed)
{
    erpdb::DemoOptions options;
    options.titles = titles;
    options.today = kToday;
    options.seed = seed;
    options.restrictedPassword = erpdb::randomPassword(12);
    return options;
}

erpdb::Handle demoDatabase(int titles, uint64_t seed = erpdb::DemoOptions().seed)
{
    erpdb::Handle db(erpdb::openInMemory({QStringLiteral("VELTA"), QStringLiteral("x"), QStringLiteral("y")}));
    erpdb::generateDemoData(db.get(), demoOptions(titles, seed));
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

// What a package function is registered under, for plain SQL on the handle.
QString routineName(sqlite3* db, const char* package, const char* name)
{
    return text(db, QStringLiteral("SELECT SQLITE_NAME FROM temp.ORA_ROUTINES WHERE OWNER = 'VELTA_FIN'"
                                   " AND PACKAGE_NAME = '%1' AND ROUTINE_NAME = '%2'")
                        .arg(QLatin1String(package), QLatin1String(name)))
        .value_or(QStringLiteral("<unregistered>"));
}

// A date column holds a time of day when its days have a fraction.
QString hasTime(const char* column)
{
    return QStringLiteral("(%1 <> CAST(%1 AS INTEGER))").arg(QLatin1String(column));
}

// Each case the payables statement branches on, in a database of a few
// hundred titles and in the smallest one that holds them all: 7 titles for
// the approval states and origins, then one title per case.
class DemoEdges : public ::testing::TestWithParam<int> {
protected:
    static sqlite3* db()
    {
        static std::map<int, erpdb::Handle> databases;
        erpdb::Handle& db = databases[GetParam()];
        if (!db)
            db = demoDatabase(GetParam());
        return db.get();
    }

    static double count(const QString& sql) { return number(db(), sql).value_or(-1); }

    // VALOR_ABERTO of the title aliased T at a date (an SQL expression).
    static QString openAt(const QString& date)
    {
        return QStringLiteral("%1(T.SEQUENCIAL_TITULO_PAGAR, %2)")
            .arg(routineName(db(), "PKG_TITULO_PAGAR", "VALOR_ABERTO"), date);
    }

    // Every payment of a title, title and invoice payments alike (DATA, KEY).
    static QString allPayments()
    {
        return QStringLiteral("(SELECT DATA, SEQUENCIAL_TITULO_PAGAR KEY FROM VELTA_FIN.PAGAMENTO_TITULO UNION ALL"
                              " SELECT DATA, SEQUENCIAL_TITULO_PAGAR FROM VELTA_FIN.PAGAMENTO_FATURA)");
    }
};

INSTANTIATE_TEST_SUITE_P(Scales, DemoEdges, ::testing::Values(19, 300));

TEST_P(DemoEdges, EveryApprovalStateAndOrigin)
{
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT SITUACAO_APROVACAO) FROM VELTA_FIN.TITULO_PAGAR")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT ORIGEM) FROM VELTA_FIN.TITULO_PAGAR")), 7);
}

TEST_P(DemoEdges, RemarksLongerThanAReportLine)
{
    const QString remarks = QStringLiteral("TRIM(T.OBSERVACAO || ' / ' || %1(T.SEQUENCIAL_TITULO_PAGAR, 0))")
                                .arg(routineName(db(), "PKG_CUSTO_TITULO_PAGAR", "CONCATENA_OBSERVACAO"));
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE LENGTH(OBSERVACAO) > 255")), 0)
        << "a title's own remark";
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE LENGTH(T.OBSERVACAO) <= 255"
                                   " AND LENGTH(%1) > 255").arg(remarks)),
              0) << "a title's remark with its cost remarks";
    EXPECT_LE(count(QStringLiteral("SELECT MAX(LENGTH(OBSERVACAO)) FROM VELTA_FIN.CUSTO_TITULO_PAGAR")), 255)
        << "cost remarks fit their column";
}

TEST_P(DemoEdges, NothingOpenYetNotSettledAtTheBaseDate)
{
    // The base date is today without time: 45457 is 14/06/2024.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE %1 = 0 AND DATA_BAIXA IS NULL")
                        .arg(openAt(QStringLiteral("45457")))),
              0) << "abated in full, never settled";
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE %1 = 0 AND DATA_BAIXA > 45457")
                        .arg(openAt(QStringLiteral("45457")))),
              0) << "settled during the base date";
}

TEST_P(DemoEdges, OffsetPaymentsOfTitlesAndOfInvoices)
{
    for (const char* table : {"PAGAMENTO_TITULO", "PAGAMENTO_FATURA"}) {
        for (const char* test : {"B.TIPO = 'V'", "B.TIPO <> 'V'"}) {
            EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.%1 P JOIN VELTA_FIN.TIPO_BAIXA B"
                                           " ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA WHERE %2")
                                .arg(QLatin1String(table), QLatin1String(test))),
                      0) << table << " where " << test;
        }
    }
}

TEST_P(DemoEdges, TitleAndInvoicePaymentOnOneDateAndType)
{
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.PAGAMENTO_TITULO P JOIN VELTA_FIN.PAGAMENTO_FATURA F"
                                   " ON F.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR AND F.DATA = P.DATA"
                                   " AND F.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA")),
              0);
}

TEST_P(DemoEdges, TimesOfDayWhereTheErpRecordsThem)
{
    struct Row {
        const char* table;
        const char* column;
        bool timed;  // some values carry a time of day (else none does)
    };
    const Row rows[] = {
        {"TITULO_PAGAR", "DATA_BAIXA", true},
        {"ITEM_PAGAMENTO_ELETRONICO", "DATA_ENVIO", true},
        {"ITEM_PAGAMENTO_ELETRONICO", "DATA_RETORNO", true},
        {"PAGAMENTO_FATURA", "DATA", true},
        {"TITULO_PAGAR", "DATA_EMISSAO", false},
        {"TITULO_PAGAR", "DATA_VENCIMENTO", false},
        {"TITULO_PAGAR", "DATA_VENCIMENTO_ORIGINAL", false},
        {"TITULO_PAGAR", "DATA_LIMITE_DESCONTO", false},
        {"PAGAMENTO_TITULO", "DATA", false},
    };
    for (const Row& r : rows) {
        const double timed = count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.%1 WHERE %2")
                                       .arg(QLatin1String(r.table), hasTime(r.column)));
        if (r.timed)
            EXPECT_GT(timed, 0) << r.table << "." << r.column;
        else
            EXPECT_EQ(timed, 0) << r.table << "." << r.column;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE NOT %1").arg(hasTime("DATA_BAIXA"))), 0)
        << "a settlement is recorded at a moment";
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.PAGAMENTO_FATURA WHERE NOT %1").arg(hasTime("DATA"))), 0)
        << "some invoice payments are whole days";
}

TEST_P(DemoEdges, PartiesThatAreNoSupplierRow)
{
    const QString noSupplier = QStringLiteral("NOT EXISTS (SELECT 1 FROM VELTA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = T.%1)");
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE %1").arg(noSupplier.arg(QStringLiteral("CODIGO_FORNECEDOR")))), 0)
        << "a supplier that no longer exists";
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE CODIGO_FAVORECIDO IS NOT NULL AND NOT %1")
                        .arg(noSupplier.arg(QStringLiteral("CODIGO_FAVORECIDO")))),
              0) << "a payee that is a supplier";
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE CODIGO_FAVORECIDO IS NOT NULL AND %1")
                        .arg(noSupplier.arg(QStringLiteral("CODIGO_FAVORECIDO")))),
              0) << "a payee that is no supplier";
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_MAT.FORNECEDOR WHERE CGC_MATRIZ IS NOT NULL AND CGC_MATRIZ <> CGC")), 0)
        << "a group of suppliers under a parent company";
}

TEST_P(DemoEdges, ElectronicPaymentsAnsweredAndAwaiting)
{
    const QString items = QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO I"
                                         " JOIN VELTA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR WHERE ");
    EXPECT_GT(count(items + QStringLiteral("I.RETORNO IS NOT NULL AND T.DATA_BAIXA IS NOT NULL")), 0) << "answered, title settled";
    EXPECT_GT(count(items + QStringLiteral("I.RETORNO IS NULL AND T.DATA_BAIXA IS NULL")), 0) << "awaiting the bank, title open";
    EXPECT_EQ(count(items + QStringLiteral("(I.RETORNO IS NULL) <> (I.DATA_RETORNO IS NULL) OR I.DATA_RETORNO <= I.DATA_ENVIO")), 0)
        << "an answer has its moment, after the sending";
}

// DATA_BAIXA is the moment the last payment settled the title: the open
// amount reaches 0 on that day and not before, and a title with money still
// open has none.
TEST_P(DemoEdges, SettlementAgreesWithThePayments)
{
    const QString lastPayment = QStringLiteral("(SELECT MAX(DATA) FROM %1 WHERE KEY = T.SEQUENCIAL_TITULO_PAGAR)").arg(allPayments());
    const QString settled = QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE DATA_BAIXA IS NOT NULL AND ");
    EXPECT_EQ(count(settled + QStringLiteral("(%1 IS NULL OR CAST(DATA_BAIXA AS INTEGER) <> CAST(%1 AS INTEGER))").arg(lastPayment)), 0)
        << "settled on the day of the last payment";
    EXPECT_EQ(count(settled + QStringLiteral("DATA_BAIXA < %1").arg(lastPayment)), 0) << "not before the last payment";
    EXPECT_EQ(count(settled + QStringLiteral("%1 <> 0").arg(openAt(QStringLiteral("T.DATA_BAIXA")))), 0) << "nothing open once settled";
    EXPECT_EQ(count(settled + QStringLiteral("%1 = 0").arg(openAt(QStringLiteral("T.DATA_BAIXA - 1")))), 0) << "open the day before";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE DATA_BAIXA IS NULL AND %1 IS NOT NULL"
                                   " AND %2 = 0").arg(lastPayment, openAt(QStringLiteral("45457")))),
              0) << "paid in full means settled";
}

TEST(DemoRestrictedLogin, SeesOnlyItsCompanies)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("db"));
    const erpdb::DemoOptions options = demoOptions(300);
    const QString adminPassword = erpdb::randomPassword(12);
    const QString rolePassword = erpdb::randomPassword(29);
    erpdb::create(dir, {options.adminUser, adminPassword, rolePassword},
                  [&](sqlite3* db) { erpdb::generateDemoData(db, options); });
    const QString companies = QStringLiteral("SELECT group_concat(CODIGO_EMPRESA, ',') FROM"
                                             " (SELECT CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS ORDER BY 1)");

    const erpdb::Handle admin(erpdb::open(dir, options.adminUser, adminPassword));
    EXPECT_EQ(text(admin.get(), companies), QStringLiteral("1,2,3,10,11"));
    // The data holds titles the restricted login must not see.
    const QString itsCompanies = QStringLiteral("(SELECT CODIGO_EMPRESA FROM VELTA.EMPRESA_USUARIO WHERE USUARIO = 'FINANCEIRO')");
    const QString itsSpecies = QStringLiteral("(SELECT 1 FROM VELTA_FIN.ESPECIE_TITULO_USUARIO U WHERE U.USUARIO = 'FINANCEIRO'"
                                              " AND U.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO)");
    const QString titles = QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR T WHERE CODIGO_EMPRESA ");
    EXPECT_GT(number(admin.get(), titles + QStringLiteral("NOT IN ") + itsCompanies), 0) << "titles of companies it may not see";
    EXPECT_GT(number(admin.get(), titles + QStringLiteral("IN ") + itsCompanies + QStringLiteral(" AND NOT EXISTS ") + itsSpecies), 0)
        << "titles of its companies in species it may not use";
    EXPECT_GT(number(admin.get(), titles + QStringLiteral("IN ") + itsCompanies + QStringLiteral(" AND EXISTS ") + itsSpecies), 0)
        << "titles it may list";

    // With its role it reads the titles of its companies, through the view
    // that takes the table's name in its statements.
    const erpdb::Handle restricted(erpdb::open(dir, QLatin1String(erpdb::kRestrictedUser), options.restrictedPassword));
    ASSERT_TRUE(scalar(restricted.get(), QStringLiteral("SELECT ORA_SET_ROLE('VELTA_USER', '%1')").arg(rolePassword)).ok);
    EXPECT_EQ(text(restricted.get(), companies), QStringLiteral("1,2,3"));
    EXPECT_EQ(number(restricted.get(), QStringLiteral("SELECT COUNT(*) FROM temp.\"VELTA_FIN$TITULO_PAGAR\"")),
              number(admin.get(), titles + QStringLiteral("IN ") + itsCompanies));

    EXPECT_THROW(erpdb::Handle(erpdb::open(dir, QLatin1String(erpdb::kRestrictedUser), adminPassword)), db::Error);
}

TEST(DemoRestrictedLogin, OnlyWithAPasswordAndNeverInPlaceOfTheAdmin)
{
    erpdb::DemoOptions options = demoOptions(20);
    options.restrictedPassword.clear();
    const erpdb::Handle db(erpdb::openInMemory({QStringLiteral("VELTA"), QStringLiteral("x"), QStringLiteral("y")}));
    erpdb::generateDemoData(db.get(), options);
    EXPECT_EQ(number(db.get(), QStringLiteral("SELECT COUNT(*) FROM VELTA.USUARIO_BANCO WHERE USUARIO = 'FINANCEIRO'")), 0);
    EXPECT_EQ(number(db.get(), QStringLiteral("SELECT COUNT(*) FROM VELTA.EMPRESA_USUARIO WHERE USUARIO = 'FINANCEIRO'")), 3);

    const erpdb::Handle named(erpdb::openInMemory({QStringLiteral("FINANCEIRO"), QStringLiteral("x"), QStringLiteral("y")}));
    options.adminUser = QStringLiteral("financeiro");
    options.restrictedPassword = QStringLiteral("outra");
    EXPECT_THROW(erpdb::generateDemoData(named.get(), options), db::Error) << "the admin's password is kept";
    EXPECT_TRUE(erpdb::Accounts(named.get()).checkLogin(QStringLiteral("FINANCEIRO"), QStringLiteral("x")));
}

// The server home's demo data is the embedded generator's, copied table by
// table: every row of every table the same, a date to the second, a number
// to its column's scale. The account tables stay out: on the server the
// accounts are the cluster's roles.
TEST(DemoDataOnTheServer, SameRowsAsTheEmbeddedDatabase)
{
    constexpr int kTitles = 400;
    NativeHome server(Home::Server, {TestHome::Holds::DemoData, kTitles, kToday, true});
    const erpdb::Handle embedded = demoDatabase(kTitles);

    struct Column {
        QString name;
        QString type;
    };
    int tablesCompared = 0;
    for (const erpdb::server::ServerTable& t : erpdb::server::ServerSchema::fromEmbedded().tableList) {
        if (t.schema == QLatin1String("velta")
            && (t.name == QLatin1String("usuario_banco") || t.name == QLatin1String("papel_banco")
                || t.name == QLatin1String("papel_usuario")))
            continue;
        std::vector<Column> columns;
        sqlite3_stmt* info = nullptr;
        sqlite3_prepare_v2(embedded.get(),
                           QStringLiteral("SELECT name, upper(type) FROM pragma_table_info('%1', '%2') ORDER BY cid")
                               .arg(t.name.toUpper(), t.schema.toUpper()).toUtf8().constData(), -1, &info, nullptr);
        while (sqlite3_step(info) == SQLITE_ROW)
            columns.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 0))),
                               QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)))});
        sqlite3_finalize(info);
        ASSERT_FALSE(columns.empty()) << t.qualified().toStdString();

        QStringList names;
        for (const Column& c : columns)
            names << c.name;
        // One canonical text per row on each side, sorted.
        const auto canonical = [&](const std::vector<Row>& rows, bool fromServer) {
            QStringList out;
            for (const Row& row : rows) {
                QStringList cells;
                for (size_t i = 0; i < columns.size(); ++i) {
                    const std::optional<QString>& v = row[i];
                    const QString& type = columns[i].type;
                    if (!v)
                        cells << QStringLiteral("<null>");
                    else if (type == QLatin1String("DATE"))
                        cells << (fromServer ? *v
                                             : db::dateTimeFromDays(std::llround(v->toDouble() * 86400.0) / 86400.0)
                                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    else if (type.startsWith(QLatin1String("NUMBER")))
                        cells << QString::number(v->toDouble(), 'g', 15);
                    else if (type == QLatin1String("BLOB"))
                        cells << (fromServer ? v->mid(2) : v->toLower());
                    else
                        cells << *v;
                }
                out << cells.join(QLatin1Char('|'));
            }
            out.sort();
            return out;
        };
        QStringList embeddedColumns;
        for (const Column& c : columns)
            embeddedColumns << (c.type == QLatin1String("BLOB") ? QStringLiteral("hex(%1)").arg(c.name) : c.name);
        SqliteSession local(embedded.get());
        const QStringList expected = canonical(
            local.rows(QStringLiteral("SELECT %1 FROM %2.%3").arg(embeddedColumns.join(QStringLiteral(", ")),
                                                                  t.schema.toUpper(), t.name.toUpper())),
            false);
        const QStringList got = canonical(
            server.session().rows(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), t.qualified())),
            true);
        EXPECT_EQ(got.size(), expected.size()) << t.qualified().toStdString();
        if (got != expected) {
            for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i) {
                if (got[i] != expected[i]) {
                    ADD_FAILURE() << t.qualified().toStdString() << "\n server:   " << got[i].toStdString()
                                  << "\n embedded: " << expected[i].toStdString();
                    break;
                }
            }
        }
        ++tablesCompared;
    }
    EXPECT_GE(tablesCompared, 20);
}

} // namespace
