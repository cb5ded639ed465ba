// The database layer on both homes: the same Oracle statements, the same
// rows and the same Oracle errors on the embedded database and on a
// PostgreSQL server. A case that must differ between the homes says why.
//
// Dates print as yyyy-mm-dd[ hh:mm:ss]; numbers with up to ten significant
// digits; NULL as NULL.

#include "DbHome.h"

#include "platform/db/Error.h"
#include "platform/db/postgres/PgConnection.h"
#include "tests/support/ServerHome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using testsupport::DbHome;
using testsupport::HomeKind;

namespace {

const char* const kEmbeddedTables = R"(
CREATE TABLE VELTA_MAT.FORNECEDOR (CODIGO_FORNECEDOR NUMBER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60) NOT NULL,
  CGC VARCHAR2(14));
CREATE TABLE VELTA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO NUMBER, CODIGO_ESPECIE VARCHAR2(5));
CREATE TABLE VELTA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR NUMBER, NUMERO_TITULO VARCHAR2(20) NOT NULL,
  CODIGO_FORNECEDOR NUMBER, SEQUENCIAL_ESPECIE_TITULO NUMBER, DATA_EMISSAO DATE, VALOR NUMBER,
  OBSERVACAO VARCHAR2(200));
)";

const char* const kServerTables = R"(
CREATE TABLE velta_mat.fornecedor (codigo_fornecedor numeric PRIMARY KEY, razao_social varchar(60) NOT NULL,
  cgc varchar(14));
CREATE TABLE velta_fin.especie_titulo (sequencial_especie_titulo numeric, codigo_especie varchar(5));
CREATE TABLE velta_fin.titulo_pagar (sequencial_titulo_pagar numeric, numero_titulo varchar(20) NOT NULL,
  codigo_fornecedor numeric, sequencial_especie_titulo numeric, data_emissao timestamp(0), valor numeric,
  observacao varchar(200));
)";

// The rows go in through the driver itself, as the same Oracle text on both homes.
const char* const kRows[] = {
    "insert into velta_mat.fornecedor values (10, 'ACME Ltda', '111')",
    "insert into velta_mat.fornecedor values (20, 'Beta SA', NULL)",
    "insert into velta_fin.especie_titulo values (1, 'DP')",
    // title 2 names supplier 99, which has no row
    "insert into velta_fin.titulo_pagar values (1, 'T-1', 10, 1, to_date('01/01/2024'), 100, 'obs um')",
    "insert into velta_fin.titulo_pagar values (2, 'T-2', 99, 1, to_date('02/01/2024'), 50.25, NULL)",
    "insert into velta_fin.titulo_pagar values (3, 'T-3', 20, 1, to_date('04/01/2024 10:30', 'DD/MM/YYYY HH24:MI'), 70, NULL)",
};

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

std::string text(const db::Variant& v)
{
    if (v.isEmptyOrNull())
        return "NULL";
    if (v.isNumeric())
        return QString::number(v.toDouble(), 'g', 10).toStdString();
    return v.toString().toStdString();
}

db::BoundParam number(const char* name, double value)
{
    return db::BoundParam{QString::fromLatin1(name), db::ParamType::Float, db::Variant::fromDouble(value)};
}

db::BoundParam textParam(const char* name, const QString& value)
{
    return db::BoundParam{QString::fromLatin1(name), db::ParamType::Text, db::Variant::fromString(value)};
}

class DbHomes : public ::testing::TestWithParam<HomeKind> {
protected:
    void SetUp() override
    {
        try {
            home_ = testsupport::makeHome(GetParam());
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        home_->createTables(kEmbeddedTables, kServerTables);
        for (const char* sql : kRows)
            run(sql);
    }

    db::Connection& connection() { return home_->connection(); }

    Rows run(const std::string& sql, const std::vector<db::BoundParam>& params = {})
    {
        return rowsOf(*connection().execute(QString::fromStdString(sql), params));
    }

    static Rows rowsOf(db::Cursor& cursor)
    {
        Rows rows;
        std::vector<db::Variant> row;
        while (cursor.fetch(row)) {
            Row r;
            for (const db::Variant& v : row)
                r.push_back(text(v));
            rows.push_back(r);
        }
        return rows;
    }

    // The Oracle code of the error `sql` raises, 0 when it runs.
    int errorCode(const std::string& sql, const std::vector<db::BoundParam>& params = {})
    {
        try {
            run(sql, params);
        } catch (const db::Error& e) {
            return e.oracleCode();
        }
        return 0;
    }

    bool onServer() const { return GetParam() == HomeKind::Server; }

    std::unique_ptr<DbHome> home_;
};

TEST_P(DbHomes, OracleSemantics)
{
    struct Case {
        const char* why;
        std::string sql;
        std::vector<db::BoundParam> params;
        Rows rows;
    };
    const Case cases[] = {
        {"DECODE matches NULL with NULL", "select decode(null, null, 'a', 'b') from dual", {}, {{"a"}}},
        {"DECODE without a match and without default", "select decode(3, 1, 'um', 2, 'dois') from dual", {},
         {{"NULL"}}},
        {"DECODE of a parameter against 0, the parameter otherwise",
         "select count(*) from velta_fin.titulo_pagar where codigo_fornecedor = decode(:x, 0, codigo_fornecedor, :x)",
         {number("X", 0)}, {{"3"}}},
        {"the same DECODE with a value", 
         "select count(*) from velta_fin.titulo_pagar where codigo_fornecedor = decode(:x, 0, codigo_fornecedor, :x)",
         {number("X", 20)}, {{"1"}}},
        {"a flag parameter that folds the filter away",
         "select count(*) from velta_fin.titulo_pagar where (:todas = 1 or codigo_fornecedor = :f)",
         {number("TODAS", 1), number("F", 10)}, {{"3"}}},
        {"|| reads NULL as empty, and NULLs only give NULL", "select 'x' || null, null || null from dual", {},
         {{"x", "NULL"}}},
        {"'' is NULL", "select nvl('', 'vazio'), count(*) from dual where '' is null", {}, {{"vazio", "1"}}},
        {"empty results of TRIM, SUBSTR, REPLACE and || are NULL",
         "select nvl(trim('   '), 'a'), nvl(substr('abc', 5), 'b'), nvl(replace('aa', 'a'), 'c'),"
         " nvl(observacao || '', 'd') from velta_fin.titulo_pagar where sequencial_titulo_pagar = 2",
         {}, {{"a", "b", "c", "d"}}},
        {"SUBSTR from the end, from position 0, and a length below 1",
         "select substr('abcdef', -3, 2), substr('abc', 0, 2), nvl(substr('abc', 1, 0), 'n') from dual", {},
         {{"de", "ab", "n"}}},
        {"a bound empty text is NULL", "select count(*) from dual where :t is null", {textParam("T", QString())},
         {{"1"}}},
        {"LIKE is case-sensitive and the backslash is no escape",
         "select count(*) from velta_mat.fornecedor where razao_social like 'acme%' or razao_social like 'A\\%'", {},
         {{"0"}}},
        {"LIKE with ESCAPE",
         "select count(*) from dual where 'a_b' like 'a\\_b' escape '\\' and 'axb' not like 'a\\_b' escape '\\'",
         {}, {{"1"}}},
        {"number models with the session's separators",
         "select to_char(7, '09'), to_char(1234.5, 'FM999G990D00'), to_char(0.5), to_char(-12.25) from dual", {},
         {{" 07", "1.234,50", ",5", "-12,25"}}},
        {"a number too wide for its model", "select to_char(12345, '999') from dual", {}, {{"####"}}},
        {"TO_NUMBER with and without a model",
         "select to_number('12,5'), to_number('1.234,56', '9G999D99') from dual", {}, {{"12.5", "1234.56"}}},
        {"TRUNC and ROUND of numbers in decimals",
         "select trunc(10.567, 2), round(1.005, 2), round(-2.5), trunc(0.29 * 100), round(1250, -2) from dual", {},
         {{"10.56", "1.01", "-3", "29", "1300"}}},
        {"TRUNC of a date", "select trunc(data_emissao), trunc(data_emissao, 'MM') from velta_fin.titulo_pagar"
                            " where sequencial_titulo_pagar = 3",
         {}, {{"2024-01-04", "2024-01-01"}}},
        {"date minus date in days, the time as a fraction",
         "select to_date('15/01/2024') - to_date('01/01/2024'),"
         " to_date('02/01/2024 12:00', 'DD/MM/YYYY HH24:MI') - to_date('01/01/2024') from dual",
         {}, {{"14", "1.5"}}},
        {"a date plus or minus days", "select to_date('01/01/2024') + 1.5, 2 + to_date('01/01/2024'),"
                                      " to_date('01/01/2024') - 1 from dual",
         {}, {{"2024-01-02 12:00:00", "2024-01-03", "2023-12-31"}}},
        {"division is exact, also of whole numbers", "select 5 / 2, 1 / 4, 1 / null from dual", {},
         {{"2.5", "0.25", "NULL"}}},
        {"text parameter compared with a DATE column",
         "select numero_titulo from velta_fin.titulo_pagar where data_emissao = :d",
         {textParam("D", QStringLiteral("01/01/2024"))}, {{"T-1"}}},
        {"text parameter compared with a NUMBER column",
         "select numero_titulo from velta_fin.titulo_pagar where valor = :v", {textParam("V", QStringLiteral("50,25"))},
         {{"T-2"}}},
        {"NVL converts to the type of its first argument",
         "select nvl(observacao, 0), nvl(valor, '0') + 1 from velta_fin.titulo_pagar where sequencial_titulo_pagar = 2",
         {}, {{"0", "51.25"}}},
        {"COALESCE of NULLs and a number", "select coalesce(null, null, 3) from dual", {}, {{"3"}}},
        {"GREATEST is NULL when an argument is NULL", "select greatest(1, null), least(3, 2) from dual", {},
         {{"NULL", "2"}}},
        {"accented letters in UPPER and LOWER", "select upper('ação'), lower('ÉRICA') from dual", {},
         {{"AÇÃO", "érica"}}},
        {"(+) keeps titles without a supplier",
         "select t.numero_titulo, f.razao_social from velta_fin.titulo_pagar t, velta_mat.fornecedor f"
         " where f.codigo_fornecedor(+) = t.codigo_fornecedor order by t.sequencial_titulo_pagar",
         {}, {{"T-1", "ACME Ltda"}, {"T-2", "NULL"}, {"T-3", "Beta SA"}}},
        {"(+) to the first of several comma-joined tables",
         "select t.numero_titulo, e.codigo_especie, f.cgc from velta_fin.titulo_pagar t,"
         " velta_fin.especie_titulo e, velta_mat.fornecedor f where e.sequencial_especie_titulo ="
         " t.sequencial_especie_titulo and f.codigo_fornecedor(+) = t.codigo_fornecedor order by 1",
         {}, {{"T-1", "DP", "111"}, {"T-2", "DP", "NULL"}, {"T-3", "DP", "NULL"}}},
        {"an inline view that orders its rows, numbered outside",
         "select v.numero_titulo, row_number() over (order by v.valor desc) from"
         " (select numero_titulo, valor from velta_fin.titulo_pagar order by valor) v order by 2",
         {}, {{"T-1", "1"}, {"T-3", "2"}, {"T-2", "3"}}},
        {"typed NULLs in UNION ALL", "select null, 1 from dual union all select 'a', null from dual order by 2", {},
         {{"NULL", "1"}, {"a", "NULL"}}},
        {"a package routine", "select velta_fin.pkg_titulo_pagar.valor_aberto(sequencial_titulo_pagar)"
                              " from velta_fin.titulo_pagar order by 1",
         {}, {{"10"}, {"20"}, {"30"}}},
        {"grouping with sums in decimals", "select sum(valor), count(*), max(data_emissao) from velta_fin.titulo_pagar",
         {}, {{"220.25", "3", "2024-01-04 10:30:00"}}},
        {"the session's private table", "select count(*) from velta.clausula_in", {}, {{"0"}}},
        {"MINUS", "select codigo_fornecedor from velta_fin.titulo_pagar minus"
                  " select codigo_fornecedor from velta_mat.fornecedor",
         {}, {{"99"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            EXPECT_EQ(run(c.sql, c.params), c.rows) << c.sql;
        } catch (const db::Error& e) {
            ADD_FAILURE() << c.sql << "\n" << e.message().toStdString();
        }
    }
}

TEST_P(DbHomes, ResultColumnsHaveOracleNamesAndKinds)
{
    auto cursor = connection().execute(
        QStringLiteral("select t.numero_titulo, t.valor * 2, data_emissao emissao, count(*) over () total,"
                       " sysdate, user, :p from velta_fin.titulo_pagar t"),
        {number("P", 1)});
    std::vector<std::pair<std::string, db::FieldKind>> columns;
    for (const db::ColumnInfo& c : cursor->columns())
        columns.emplace_back(c.name.toStdString(), c.kind);
    const std::vector<std::pair<std::string, db::FieldKind>> expected = {
        {"NUMERO_TITULO", db::FieldKind::Text}, {"T.VALOR*2", db::FieldKind::Float},
        {"EMISSAO", db::FieldKind::DateTime},   {"TOTAL", db::FieldKind::Float},
        {"SYSDATE", db::FieldKind::DateTime},   {"USER", db::FieldKind::Text},
        {":P", db::FieldKind::Float},
    };
    EXPECT_EQ(columns, expected);
}

TEST_P(DbHomes, OracleErrors)
{
    struct Case {
        const char* sql;
        int code;
    };
    const Case cases[] = {
        {"select * from velta_fin.nao_existe", 942},
        {"select nao_existe from velta_fin.titulo_pagar", 904},
        {"select 1 / 0 from dual", 1476},
        {"select to_number('abc') from dual", 1722},
        {"insert into velta_mat.fornecedor values (10, 'Outra', NULL)", 1},
        {"insert into velta_mat.fornecedor (codigo_fornecedor) values (30)", 1400},
        {"select codigo_fornecedor from velta_fin.titulo_pagar where codigo_fornecedor = :nao_ligado", 1008},
        {"select from dual", 936},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorCode(c.sql), c.code) << c.sql;
}

TEST_P(DbHomes, DmlCountsRowsAndBlocksRunEveryStep)
{
    run("update velta_fin.titulo_pagar set observacao = :o where valor > :v",
        {textParam("O", QStringLiteral("alta")), number("V", 60)});
    EXPECT_EQ(connection().rowsAffected(), 2);
    run("begin insert into velta.clausula_in (chave) values (1); insert into velta.clausula_in (chave) values (2); end;");
    EXPECT_EQ(run("select sum(chave) from velta.clausula_in"), (Rows{{"3"}}));
    run("delete velta.clausula_in");
    EXPECT_EQ(connection().rowsAffected(), 2);
}

TEST_P(DbHomes, AnotherStatementWhileACursorIsOpen)
{
    auto cursor = connection().execute(
        QStringLiteral("select numero_titulo from velta_fin.titulo_pagar order by sequencial_titulo_pagar"), {});
    std::vector<db::Variant> row;
    ASSERT_TRUE(cursor->fetch(row));
    EXPECT_EQ(text(row[0]), "T-1");
    EXPECT_EQ(run("select count(*) from velta_mat.fornecedor"), (Rows{{"2"}}));
    EXPECT_EQ(rowsOf(*cursor), (Rows{{"T-2"}, {"T-3"}}));
    // A cursor dropped before its end leaves the session usable.
    auto abandoned = connection().execute(QStringLiteral("select * from velta_fin.titulo_pagar"), {});
    ASSERT_TRUE(abandoned->fetch(row));
    abandoned.reset();
    EXPECT_EQ(run("select count(*) from velta_fin.titulo_pagar"), (Rows{{"3"}}));
}

// TO_CHAR number models against the table PostgreSQL printed in the C locale
// (fixtures/to_char_postgres.sh lists where it differs from Oracle: the
// session's separators are swapped under D and G, an overflow fills the
// model's width and the sign's place with '#').
TEST_P(DbHomes, NumberModelsMatchTheFixtureTable)
{
    QFile file(QStringLiteral(VELTA_DB_FIXTURES "/to_char_postgres.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int compared = 0;
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).chopped(1).split(QLatin1Char('\t'));
        if (f.size() != 4 || f[0] != QLatin1String("to_char"))
            continue;
        QString expected = f[3];
        const QString mask = f[2].toUpper();
        if (mask.contains(QLatin1Char('D')) || mask.contains(QLatin1Char('G'))) {
            for (QChar& ch : expected)
                ch = ch == QLatin1Char('.') ? QLatin1Char(',') : ch == QLatin1Char(',') ? QLatin1Char('.') : ch;
        }
        if (expected.contains(QLatin1Char('#'))) {
            QString m = mask.startsWith(QLatin1String("FM")) ? mask.mid(2) : mask;
            const bool placesSign = m.contains(QLatin1Char('S')) || m.endsWith(QLatin1String("MI"));
            expected = QString(m.size() - (m.endsWith(QLatin1String("MI")) ? 1 : 0) + (placesSign ? 0 : 1), QLatin1Char('#'));
        }
        const Rows rows = run("select to_char(:n, :m) from dual",
                              {number("N", std::strtod(f[1].toLatin1().constData(), nullptr)), textParam("M", f[2])});
        EXPECT_EQ(rows, (Rows{{expected.toStdString()}})) << "TO_CHAR(" << f[1].toStdString() << ", '" << f[2].toStdString() << "')";
        ++compared;
    }
    EXPECT_GT(compared, 400);
}

INSTANTIATE_TEST_SUITE_P(Homes, DbHomes, ::testing::Values(HomeKind::Embedded, HomeKind::Server),
                         [](const auto& info) { return std::string(testsupport::homeName(info.param)); });

// ---- what only the server home has ----

class ServerOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            home_ = testsupport::makeHome(HomeKind::Server);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        home_->createTables(kEmbeddedTables, kServerTables);
    }
    std::unique_ptr<DbHome> home_;
};

// The embedded database has no sequences.
TEST_F(ServerOnly, SequencesGiveNextAndCurrentValues)
{
    auto& c = home_->connection();
    auto cursor = c.execute(QStringLiteral("select velta_fin.seq_titulo.nextval from dual"), {});
    std::vector<db::Variant> row;
    ASSERT_TRUE(cursor->fetch(row));
    EXPECT_EQ(text(row[0]), "100");
    cursor = c.execute(QStringLiteral("select velta_fin.seq_titulo.currval from dual"), {});
    ASSERT_TRUE(cursor->fetch(row));
    EXPECT_EQ(text(row[0]), "100");
}

// The embedded driver has no NVL2 (no statement of the ERP uses it there).
TEST_F(ServerOnly, Nvl2TakesTheTypeOfItsResults)
{
    auto cursor = home_->connection().execute(
        QStringLiteral("select nvl2(null, 1, '2') + 1, nvl2('x', 'com', null) from dual"), {});
    std::vector<db::Variant> row;
    ASSERT_TRUE(cursor->fetch(row));
    EXPECT_EQ(text(row[0]), "3");
    EXPECT_EQ(text(row[1]), "com");
}

TEST_F(ServerOnly, AServerGoneMidRunIsAnErrorNotAShortResult)
{
    auto& c = home_->connection();
    for (int i = 0; i < 300; ++i) {
        c.execute(QStringLiteral("insert into velta_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo)"
                                 " values (:i, 'x')"),
                  {number("I", i)});
    }
    auto cursor = c.execute(QStringLiteral("select sequencial_titulo_pagar from velta_fin.titulo_pagar"),
                            {});
    std::vector<db::Variant> row;
    ASSERT_TRUE(cursor->fetch(row));
    auto other = home_->openSession();
    db::postgres::executeNative(*other, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                                       " WHERE application_name = 'velta' AND pid <> pg_backend_pid()"
                                                       " AND datname = current_database()"));
    try {
        while (cursor->fetch(row)) {
        }
        // Rows already on the wire may all have arrived; the next statement
        // must then fail.
        c.execute(QStringLiteral("select 1 from dual"), {});
        ADD_FAILURE() << "no error after the server ended the session";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.oracleCode(), 3113) << e.message().toStdString();
    }
}

TEST(ServerLogon, RefusedPasswordAndUnreachableServer)
{
    const auto login = testsupport::serverHome();
    ASSERT_TRUE(login) << "no test server";
    try {
        db::postgres::connect(login->uri, QString(), login->password + QStringLiteral("x"));
        ADD_FAILURE() << "a wrong password logged on";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.oracleCode(), 1017);
        EXPECT_FALSE(e.message().contains(login->password));
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        // 192.0.2.0/24 is reserved for documentation: nothing answers there.
        db::postgres::connect(QStringLiteral("postgresql://192.0.2.1/x?connect_timeout=2"), QStringLiteral("u"),
                              QStringLiteral("p"));
        ADD_FAILURE() << "an unreachable server logged on";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.oracleCode(), 12541) << e.message().toStdString();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(ServerAddress, TellsServersFromFolders)
{
    EXPECT_TRUE(db::postgres::isServerAddress(QStringLiteral("postgresql://db.example/erp")));
    EXPECT_TRUE(db::postgres::isServerAddress(QStringLiteral("postgres://u@h:5433/erp?sslmode=require")));
    EXPECT_TRUE(db::postgres::isServerAddress(QStringLiteral("host=db dbname=erp")));
    EXPECT_FALSE(db::postgres::isServerAddress(QStringLiteral("/srv/velta/dados")));
    EXPECT_FALSE(db::postgres::isServerAddress(QStringLiteral("dados")));
}

} // namespace
