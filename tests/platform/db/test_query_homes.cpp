// The query layer over the driver, on both homes: what a window sees when it
// runs Oracle SQL through an alias.
#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/TestHome.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using testsupport::Home;
using testsupport::TestHome;

// 30,000 amounts in three groups, and a group of one null.
const char* const kEmbeddedTables =
    "CREATE TABLE VELTA_FIN.BANCO (CODIGO_BANCO NUMBER NOT NULL, NOME VARCHAR2(60));"
    "CREATE TABLE VELTA_FIN.VALORES (GRUPO NUMBER, VALOR NUMBER(15,2));"
    "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 30000)"
    " INSERT INTO VELTA_FIN.VALORES SELECT I % 3, CASE I % 3 WHEN 0 THEN 0.1 WHEN 1 THEN 0.7"
    " ELSE 271.01 END FROM N;"
    "INSERT INTO VELTA_FIN.VALORES VALUES (9, NULL);";
const char* const kServerTables =
    "CREATE TABLE velta_fin.banco (codigo_banco numeric NOT NULL, nome varchar(60));"
    "CREATE TABLE velta_fin.valores (grupo numeric, valor numeric(15,2));"
    "INSERT INTO velta_fin.valores SELECT i % 3, CASE i % 3 WHEN 0 THEN 0.1 WHEN 1 THEN 0.7"
    " ELSE 271.01 END FROM generate_series(1, 30000) i;"
    "INSERT INTO velta_fin.valores VALUES (9, NULL);";

class QueryOnEachHome : public testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        try {
            home = std::make_unique<TestHome>(GetParam(), TestHome::Options{TestHome::Holds::LayerTables});
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        home->runNative(kEmbeddedTables, kServerTables);
        for (const char* row : {"INSERT INTO VELTA_FIN.BANCO VALUES (1, 'Banco do Brasil')",
                                "INSERT INTO VELTA_FIN.BANCO VALUES (341, 'Itaú')",
                                "INSERT INTO VELTA_FIN.BANCO VALUES (237, 'Bradesco')"})
            home->connection().execute(QString::fromUtf8(row), {});
        database.bind(&home->connection());
    }
    void TearDown() override { database.unbind(); }

    bool onServer() const { return GetParam() == Home::Server; }

    std::unique_ptr<TestHome> home;
    db::Database database{"Data_Base"};
};

TEST_P(QueryOnEachHome, AParameterKeepsItsValueWhenTheSqlIsRewritten)
{
    db::Query q;
    q.setSqlText("SELECT Nome FROM VELTA_FIN.Banco WHERE codigo_banco = :1");
    q.paramByName("1").setAsString("341"); // text bound against a NUMBER column
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Itaú");

    q.setSql({"SELECT Nome FROM VELTA_FIN.Banco", " WHERE codigo_banco = :1", " ORDER BY Nome"});
    q.open();
    EXPECT_EQ(q.fieldByName("nome").asString(), "Itaú");
}

TEST_P(QueryOnEachHome, DoubledColonsInSwitchedOffSectionsAreNoParameters)
{
    db::Query q;
    q.setSqlText("SELECT NOME FROM VELTA_FIN.BANCO WHERE 1 = 1 "
                 "/*BANCO(R) AND CODIGO_BANCO = ::BANCO BANCO(R)*/ ORDER BY NOME");
    EXPECT_EQ(q.params().count(), 0);
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_P(QueryOnEachHome, SelectedParametersComeBackInTheKindTheyAreBoundWith)
{
    db::Query q;
    q.setSqlText("SELECT :DATA_INICIAL, :BANCO, :ESPECIE FROM DUAL");
    q.paramByName("DATA_INICIAL").setAsDate(db::toDays(QDate(2024, 3, 15)));
    q.paramByName("BANCO").setAsInteger(0);
    q.paramByName("ESPECIE").setAsString("");
    q.open();
    EXPECT_EQ(q.field(0).kind(), db::FieldKind::DateTime);
    EXPECT_EQ(db::dateFromDays(q.field(0).asDateTime()), QDate(2024, 3, 15));
    EXPECT_EQ(q.field(1).kind(), db::FieldKind::Float);
    EXPECT_EQ(q.field(2).kind(), db::FieldKind::Text);
    EXPECT_TRUE(q.field(2).isNull()) << "an empty text is null";
}

TEST_P(QueryOnEachHome, SumsOfAmountsAreExactToTheCent)
{
    // 0.1 and 0.7 have no exact binary form: a plain double sum of these
    // drifts (8130002.76999999 was seen in a report total). The amounts
    // are in VELTA_FIN.VALORES.
    db::Query q;
    q.setSqlText("SELECT GRUPO, SUM(VALOR) TOTAL, SUM(SUM(VALOR)) OVER (ORDER BY GRUPO) ACUMULADO"
                 "  FROM VELTA_FIN.VALORES GROUP BY GRUPO ORDER BY GRUPO");
    q.open();
    const double expected[][2] = {{1000.0, 1000.0}, {7000.0, 8000.0}, {2710100.0, 2718100.0}};
    for (const auto& row : expected) {
        EXPECT_EQ(q.fieldByName("TOTAL").asFloat(), row[0]) << "group " << q.fieldByName("GRUPO").asString().toStdString();
        EXPECT_EQ(q.fieldByName("ACUMULADO").asFloat(), row[1]);
        q.next();
    }
    EXPECT_TRUE(q.fieldByName("TOTAL").isNull()) << "a sum of nulls only is null";
}

// SELECT (SELECT ... 1 FROM DUAL) ... FROM DUAL: `depth` sub-queries.
std::string nestedSelects(int depth)
{
    std::string sql = "1";
    for (int i = 0; i < depth; ++i)
        sql = "(SELECT " + sql + " FROM DUAL)";
    return "SELECT " + sql + " FROM DUAL";
}

TEST_P(QueryOnEachHome, ErrorsCarryTheOracleCode)
{
    // Days of 31/12/9999 and of 01/01/0001, the first and last dates a DATE holds.
    constexpr double kLastDay = 2958465;
    constexpr double kFirstDay = -693593;
    struct Case {
        const char* what;
        std::string sql;
        std::function<void(db::Query&)> bind;   // gives parameters their values
        int code;                               // 0: the statement opens
    };
    const auto none = [](db::Query&) {};
    const Case cases[] = {
        {"unknown table", "SELECT X FROM VELTA_FIN.NADA", none, 942},
        {"missing expression", "SELECT FROM DUAL", none, 936},
        {"a text that is no number", "SELECT NOME FROM VELTA_FIN.BANCO WHERE CODIGO_BANCO = :X",
         [](db::Query& q) { q.paramByName("X").setAsString("abc"); }, 1722},
        {"division by zero", "SELECT 1/0 FROM DUAL", none, 1476},
        {"a column divided by zero", "SELECT CODIGO_BANCO / (CODIGO_BANCO - CODIGO_BANCO) FROM VELTA_FIN.BANCO", none,
         1476},
        {"a parameter never given a value", "SELECT NOME FROM VELTA_FIN.BANCO WHERE CODIGO_BANCO = :X", none, 1008},
        {"a parameter given NULL", "SELECT NOME FROM VELTA_FIN.BANCO WHERE CODIGO_BANCO = :X",
         [](db::Query& q) { q.paramByName("X").clear(); }, 0},
        {"a date parameter after 31/12/9999", "SELECT :D FROM DUAL",
         [&](db::Query& q) { q.paramByName("D").setAsDate(kLastDay + 1); }, 1841},
        {"a date parameter before 01/01/0001", "SELECT :D FROM DUAL",
         [&](db::Query& q) { q.paramByName("D").setAsDate(kFirstDay - 1); }, 1841},
        {"a date parameter at the last second of 31/12/9999", "SELECT :D FROM DUAL",
         [&](db::Query& q) { q.paramByName("D").setAsDateTime(kLastDay + 86399.0 / 86400); }, 0},
        {"a date parameter on 01/01/0001", "SELECT :D FROM DUAL",
         [&](db::Query& q) { q.paramByName("D").setAsDate(kFirstDay); }, 0},
        {"a date moved past 31/12/9999", "SELECT TO_DATE('31/12/9999') + 1 FROM DUAL", none, 1841},
        // The stated limit, on a thread with the usual stack.
        {"100 nested sub-queries", nestedSelects(100), none, 0},
    };
    for (const Case& c : cases) {
        db::Query q;
        q.setSqlText(QString::fromStdString(c.sql));
        c.bind(q);
        int code = 0;
        try {
            q.open();
        } catch (const db::Error& e) {
            code = e.oracleCode();
        }
        EXPECT_EQ(code, c.code) << c.what << ": " << c.sql;
    }
}

// The code of the error that opening `sql` raises, 0 when it opens.
int openErrorCode(const QString& sql)
{
    db::Query q;
    q.setSqlText(sql);
    try {
        q.open();
    } catch (const db::Error& e) {
        return e.oracleCode();
    }
    return 0;
}

TEST_P(QueryOnEachHome, ErrorsNameTheirOwnCauseInsteadOfAnInternalError)
{
    const QChar nul(0);
    struct Case {
        QString what;
        QString sql;
        int code;
    };
    const Case cases[] = {
        {"NUL inside a literal", QStringLiteral("SELECT 'a") + nul + QStringLiteral("b' FROM DUAL"), 911},
        {"NUL inside a quoted name", QStringLiteral("SELECT 1 \"A") + nul + QStringLiteral("\" FROM DUAL"), 911},
        {"ORDER BY past the select list", "SELECT NOME FROM VELTA_FIN.BANCO ORDER BY 2", 1785},
        {"ORDER BY within the select list", "SELECT NOME FROM VELTA_FIN.BANCO ORDER BY 1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openErrorCode(c.sql), c.code) << c.what.toStdString();
}

TEST_P(QueryOnEachHome, AWriteToAReadOnlyDatabaseSaysSo)
{
    database.unbind();
    home->runNative("PRAGMA query_only = 1", "SET default_transaction_read_only = on");
    database.bind(&home->connection());
    db::Query q;
    q.setSqlText("DELETE VELTA_FIN.BANCO WHERE CODIGO_BANCO = 1");
    try {
        q.execSql();
        ADD_FAILURE() << "the delete ran";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.oracleCode(), 16000) << e.what();
    }
}

// Runs `work` on a thread with a small stack, as a host's worker thread may
// have (1 MiB is the default stack of a Windows thread).
void onSmallStack(const std::function<void()>& work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->setStackSize(1024 * 1024);
    thread->start();
    thread->wait();
}

QString repeated(const QString& piece, int count)
{
    return piece.repeated(count);
}

TEST_P(QueryOnEachHome, StatementsNestedBeyondTheLimitAreRefusedNotOverflowed)
{
    struct Case {
        const char* what;
        QString sql;
        int code;
    };
    const std::vector<Case> cases = {
        {"8,300 nested parentheses",
         "SELECT " + repeated("(", 8300) + "1" + repeated(")", 8300) + " FROM DUAL", 36},
        {"7,000 terms added", "SELECT 1" + repeated(" + 1", 7000) + " FROM DUAL", 36},
        {"12,500 NOTs", "SELECT 1 FROM DUAL WHERE " + repeated("NOT ", 12500) + "1 = 1", 36},
        {"3,000 nested scalar sub-queries",
         "SELECT " + repeated("(SELECT ", 3000) + "1" + repeated(" FROM DUAL)", 3000) + " FROM DUAL", 36},
        {"3,000 nested function calls", "SELECT " + repeated("NVL(", 3000) + "1" + repeated(", 0)", 3000) + " FROM DUAL",
         36},
        {"25,000 signs", "SELECT " + repeated("- ", 25000) + "1 FROM DUAL", 36},
        // What the ERP writes stays far below the limit.
        {"30 nested parentheses", "SELECT " + repeated("(", 30) + "1" + repeated(")", 30) + " FROM DUAL", 0},
        {"60 conditions", "SELECT 1 FROM DUAL WHERE 1 = 1" + repeated(" AND 1 = 1", 59), 0},
        {"60 terms added", "SELECT 1" + repeated(" + 1", 59) + " FROM DUAL", 0},
        {"10 nested sub-queries",
         "SELECT " + repeated("(SELECT ", 10) + "1" + repeated(" FROM DUAL)", 10) + " FROM DUAL", 0},
        // Sub-queries that refer to the query around them nest as deep as
        // SQLite's parser goes on the embedded home; the server's parser
        // takes these.
        {"30 nested sub-queries that refer to the outermost query",
         "SELECT " + repeated("(SELECT ", 30) + "T.DUMMY" + repeated(" FROM DUAL)", 30) + " FROM DUAL T",
         onServer() ? 0 : 36},
        {"400 nested parentheses", "SELECT " + repeated("(", 400) + "1" + repeated(")", 400) + " FROM DUAL", 36},
        {"400 terms added", "SELECT 1" + repeated(" + 1", 400) + " FROM DUAL", 36},
        {"101 nested sub-queries", QString::fromStdString(nestedSelects(101)), 36},
    };
    for (const Case& c : cases) {
        int code = -1;
        onSmallStack([&] { code = openErrorCode(c.sql); });
        EXPECT_EQ(code, c.code) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Homes, QueryOnEachHome, ::testing::ValuesIn(testsupport::everyHome()),
                         testsupport::HomeName());

} // namespace
