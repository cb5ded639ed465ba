// The query layer over the embedded driver: what a window sees when it runs
// Oracle SQL through an alias.
#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteConnection.h"

#include <sqlite3.h>

#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

class EmbeddedQuery : public testing::Test {
protected:
    void SetUp() override
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw,
                               "ATTACH ':memory:' AS VELTA_FIN;"
                               "CREATE TABLE VELTA_FIN.BANCO (CODIGO_BANCO NUMBER NOT NULL, NOME VARCHAR2(60));"
                               "INSERT INTO VELTA_FIN.BANCO VALUES (1, 'Banco do Brasil'), (341, 'Itaú'),"
                               " (237, 'Bradesco');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        connection = std::make_unique<db::sqlite::SqliteConnection>(raw, true);
        database.bind(connection.get());
    }

    std::unique_ptr<db::sqlite::SqliteConnection> connection;
    db::Database database{"Data_Base"};
};

TEST_F(EmbeddedQuery, AParameterKeepsItsValueWhenTheSqlIsRewritten)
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

TEST_F(EmbeddedQuery, DoubledColonsInSwitchedOffSectionsAreNoParameters)
{
    db::Query q;
    q.setSqlText("SELECT NOME FROM VELTA_FIN.BANCO WHERE 1 = 1 "
                 "/*BANCO(R) AND CODIGO_BANCO = ::BANCO BANCO(R)*/ ORDER BY NOME");
    EXPECT_EQ(q.params().count(), 0);
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(EmbeddedQuery, SelectedParametersComeBackInTheKindTheyAreBoundWith)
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

TEST_F(EmbeddedQuery, SumsOfAmountsAreExactToTheCent)
{
    // 0.1 and 0.7 have no exact binary form: a plain double sum of these
    // drifts (8130002.76999999 was seen in a report total).
    ASSERT_EQ(sqlite3_exec(connection->handle(),
                           "CREATE TABLE VELTA_FIN.VALORES (GRUPO NUMBER, VALOR NUMBER(15,2));"
                           "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 30000)"
                           " INSERT INTO VELTA_FIN.VALORES SELECT I % 3, CASE I % 3 WHEN 0 THEN 0.1 WHEN 1 THEN 0.7"
                           " ELSE 271.01 END FROM N;"
                           "INSERT INTO VELTA_FIN.VALORES VALUES (9, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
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

TEST_F(EmbeddedQuery, ErrorsCarryTheOracleCode)
{
    struct Case {
        const char* sql;
        int code;
    };
    for (const Case& c : {Case{"SELECT X FROM VELTA_FIN.NADA", 942}, Case{"SELECT FROM DUAL", 936},
                          Case{"SELECT NOME FROM VELTA_FIN.BANCO WHERE CODIGO_BANCO = :X", 1722}}) {
        db::Query q;
        q.setSqlText(QString::fromUtf8(c.sql));
        if (q.params().count() > 0)
            q.paramByName("X").setAsString("abc");
        try {
            q.open();
            ADD_FAILURE() << c.sql << " opened";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.oracleCode(), c.code) << c.sql << ": " << e.what();
        }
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

TEST_F(EmbeddedQuery, ErrorsNameTheirOwnCauseInsteadOfAnInternalError)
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

TEST_F(EmbeddedQuery, AWriteToAReadOnlyDatabaseSaysSo)
{
    ASSERT_EQ(sqlite3_exec(connection->handle(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);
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

TEST_F(EmbeddedQuery, StatementsNestedBeyondTheLimitAreRefusedNotOverflowed)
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
    };
    for (const Case& c : cases) {
        int code = -1;
        onSmallStack([&] { code = openErrorCode(c.sql); });
        EXPECT_EQ(code, c.code) << c.what;
    }
}

} // namespace
