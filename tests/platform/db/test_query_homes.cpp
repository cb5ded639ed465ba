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

// Every row of an open query as text, kind and value, walked with the cursor
// from its first row.
std::vector<std::string> walkedRows(db::Query& q)
{
    std::vector<std::string> rows;
    for (q.first(); !q.eof(); q.next()) {
        std::string row;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const db::Variant v = q.field(c).value();
            row += std::string(db::typeName(v.type())) + ":" + v.toString().toStdString() + "|";
        }
        rows.push_back(row);
    }
    return rows;
}

constexpr db::Query::Reading kReadingAhead[] = {db::Query::Reading::Ahead, db::Query::Reading::AheadOnce};

const char* readingName(db::Query::Reading r)
{
    return r == db::Query::Reading::Ahead ? "Ahead" : r == db::Query::Reading::AheadOnce ? "AheadOnce" : "Whole";
}

TEST_P(QueryOnEachHome, RowsReadAheadAreTheRowsReadWhole)
{
    struct Case {
        const char* what;
        const char* sql;
        int rows;
    };
    const Case cases[] = {
        {"no row", "SELECT NOME, CODIGO_BANCO FROM VELTA_FIN.BANCO WHERE CODIGO_BANCO = 0", 0},
        {"one row", "SELECT NOME, CODIGO_BANCO FROM VELTA_FIN.BANCO WHERE CODIGO_BANCO = 341", 1},
        // Many batches and row blocks; a text that repeats, a null amount.
        {"30,001 rows", "SELECT GRUPO, VALOR, 'grupo ' || GRUPO TEXTO FROM VELTA_FIN.VALORES", 30001},
    };
    for (const Case& c : cases) {
        db::Query whole;
        whole.setSqlText(QString::fromUtf8(c.sql));
        whole.open();
        const std::vector<std::string> expected = walkedRows(whole);
        ASSERT_EQ(static_cast<int>(expected.size()), c.rows) << c.what;
        for (const db::Query::Reading reading : kReadingAhead) {
            db::Query q;
            q.setReading(reading);
            q.setSqlText(QString::fromUtf8(c.sql));
            q.open();
            EXPECT_EQ(q.isEmpty(), c.rows == 0) << c.what << " " << readingName(reading);
            EXPECT_EQ(walkedRows(q), expected) << c.what << " " << readingName(reading);
            EXPECT_EQ(q.recordCount(), c.rows) << c.what << " " << readingName(reading);
            EXPECT_FALSE(q.readingRows());
        }
        // Counting first waits for the last row, and the rows stay.
        db::Query counted;
        counted.setReading(db::Query::Reading::Ahead);
        counted.setSqlText(QString::fromUtf8(c.sql));
        counted.open();
        EXPECT_EQ(counted.recordCount(), c.rows) << c.what;
        if (c.rows > 0) {
            counted.last();
            EXPECT_EQ(counted.recNo(), c.rows - 1) << c.what;
        }
        EXPECT_EQ(walkedRows(counted), expected) << c.what;
    }
}

TEST_P(QueryOnEachHome, AnErrorAfterManyRowsReachesTheReaderAndNoShortResult)
{
    // The last row of VALORES (group 9) divides by zero, after 30,000 rows.
    const QString sql = QStringLiteral("SELECT GRUPO, 1 / (GRUPO - 9) INVERSO FROM VELTA_FIN.VALORES");
    for (const db::Query::Reading reading : {db::Query::Reading::Whole, db::Query::Reading::Ahead,
                                             db::Query::Reading::AheadOnce}) {
        for (const bool countFirst : {false, true}) {
            db::Query q;
            q.setReading(reading);
            q.setSqlText(sql);
            int code = 0;
            int walked = 0;
            try {
                q.open();
                if (countFirst)
                    q.recordCount();
                for (q.first(); !q.eof(); q.next())
                    ++walked;
            } catch (const db::Error& e) {
                code = e.oracleCode();
            }
            EXPECT_EQ(code, 1476) << readingName(reading) << (countFirst ? ", counted first" : "") << ": " << walked
                                  << " rows walked and no error";
            // The same query opens again and fails the same way.
            q.close();
            EXPECT_THROW(
                {
                    q.open();
                    q.recordCount();
                },
                db::Error)
                << readingName(reading);
        }
    }
    // The connection serves the next statement.
    db::Query after;
    after.setSqlText(QStringLiteral("SELECT COUNT(*) N FROM VELTA_FIN.BANCO"));
    after.open();
    EXPECT_EQ(after.fieldByName("N").asInteger(), 3);
}

TEST_P(QueryOnEachHome, StatementsRunWhileRowsAreReadAheadOnTheSameConnection)
{
    const QString sql = QStringLiteral("SELECT GRUPO, VALOR FROM VELTA_FIN.VALORES");
    db::Query whole;
    whole.setSqlText(sql);
    whole.open();
    const std::vector<std::string> expected = walkedRows(whole);
    whole.close();

    db::Query q;
    q.setReading(db::Query::Reading::AheadOnce);
    q.setSqlText(sql);
    q.open();
    std::vector<std::string> rows;
    int banks = 3;
    for (q.first(); !q.eof(); q.next()) {
        std::string row;
        for (int c = 0; c < q.fieldCount(); ++c)
            row += std::string(db::typeName(q.field(c).value().type())) + ":" + q.field(c).asString().toStdString() + "|";
        rows.push_back(row);
        // Now and then, as a layout's print handlers do: a write and a read.
        if (rows.size() % 7000 == 5) {
            db::Query insert;
            insert.setSqlText(QStringLiteral("INSERT INTO VELTA_FIN.BANCO VALUES (:C, 'Banco novo')"));
            insert.paramByName("C").setAsInteger(1000 + banks);
            insert.execSql();
            EXPECT_EQ(insert.rowsAffected(), 1);
            ++banks;
            db::Query count;
            count.setSqlText(QStringLiteral("SELECT COUNT(*) N FROM VELTA_FIN.BANCO"));
            count.open();
            EXPECT_EQ(count.fieldByName("N").asInteger(), banks);
        }
    }
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(banks, 3 + 5);
}

TEST_P(QueryOnEachHome, ClosingWhileRowsAreReadAheadStopsTheReading)
{
    for (const int taken : {0, 1, 300, 5000}) {
        db::Query q;
        q.setReading(db::Query::Reading::Ahead);
        q.setSqlText(QStringLiteral("SELECT GRUPO, VALOR FROM VELTA_FIN.VALORES"));
        q.open();
        for (int i = 0; i < taken; ++i)
            q.next();
        q.close();
        EXPECT_FALSE(q.readingRows());
        // The connection serves the next statement at once, and the query
        // opens again from its first row.
        db::Query count;
        count.setSqlText(QStringLiteral("SELECT COUNT(*) N FROM VELTA_FIN.VALORES"));
        count.open();
        EXPECT_EQ(count.fieldByName("N").asInteger(), 30001) << taken;
        q.open();
        EXPECT_EQ(q.recNo(), 0);
        EXPECT_EQ(q.recordCount(), 30001) << taken;
    }
}

TEST_P(QueryOnEachHome, ReadingOnceLetsGoOfTheRowsLeftBehind)
{
    db::Query q;
    q.setReading(db::Query::Reading::AheadOnce);
    q.setSqlText(QStringLiteral("SELECT GRUPO, VALOR FROM VELTA_FIN.VALORES"));
    q.open();
    q.moveTo(5000);
    const db::Variant here = q.value(5000, 1);
    // One row back, where a layout prints a group's footer, is still there.
    q.moveTo(4999);
    q.next();
    EXPECT_EQ(q.recNo(), 5000);
    EXPECT_EQ(q.fieldByName("VALOR").value(), here);
    EXPECT_THROW(q.value(0, 0), db::Error);
    EXPECT_THROW(q.moveTo(100), db::Error);
    q.moveTo(1000000);
    EXPECT_EQ(q.recNo(), 30000);
    EXPECT_EQ(q.recordCount(), 30001);
}

INSTANTIATE_TEST_SUITE_P(Homes, QueryOnEachHome, ::testing::ValuesIn(testsupport::everyHome()),
                         testsupport::HomeName());

} // namespace
