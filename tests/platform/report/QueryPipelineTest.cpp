#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/report/Error.h"
#include "platform/report/QueryPipeline.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class QueryPipelineTest : public ::testing::Test {
protected:
    QueryPipelineTest()
    {
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        sqlite3_exec(raw,
                     "CREATE TABLE T (N NUMBER, NOME VARCHAR2(20), DIA DATE);"
                     "INSERT INTO T VALUES (1, 'um', 45721.5);"   // 05/03/2025 12:00
                     "INSERT INTO T VALUES (2, NULL, NULL);"
                     "INSERT INTO T VALUES (3, 'três', 45722);",
                     nullptr, nullptr, nullptr);
        connection = std::make_unique<db::sqlite::SqliteConnection>(raw, true);
        database.bind(connection.get());
        query.setSqlText(QStringLiteral("SELECT N, NOME, DIA FROM T ORDER BY N"));
        query.open();
    }
    ~QueryPipelineTest() override
    {
        query.close();
        database.unbind();
    }

    std::unique_ptr<db::sqlite::SqliteConnection> connection;
    db::Database database{QStringLiteral("PIPELINE_TEST")};
    db::Query query{QStringLiteral("PIPELINE_TEST")};
};

} // namespace

TEST_F(QueryPipelineTest, TwoPipelinesOnOneQueryShareTheRow)
{
    report::QueryPipeline a(query);
    report::QueryPipeline b(query);
    a.first();
    a.next();
    EXPECT_EQ(b.value(QStringLiteral("N")).toDouble(), 2.0);
    b.next();
    EXPECT_EQ(a.value(QStringLiteral("n")).toDouble(), 3.0) << "fields by name without regard to case";
    EXPECT_EQ(a.recordCount(), 3);
    a.next();
    EXPECT_TRUE(b.eof());
}

TEST_F(QueryPipelineTest, ValuesKeepTheirKinds)
{
    report::QueryPipeline p(query);
    p.first();
    EXPECT_EQ(p.value(QStringLiteral("N")).typeId(), QMetaType::Double);
    EXPECT_EQ(p.value(QStringLiteral("NOME")).toString(), QStringLiteral("um"));
    const QVariant day = p.value(QStringLiteral("DIA"));
    ASSERT_EQ(day.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(day.toDateTime().date(), QDate(2025, 3, 5));
    EXPECT_EQ(day.toDateTime().time(), QTime(12, 0));
    p.next();
    EXPECT_FALSE(p.value(QStringLiteral("NOME")).isValid()) << "null reads as an invalid QVariant";
    EXPECT_FALSE(p.value(QStringLiteral("DIA")).isValid());
    EXPECT_THROW(p.value(QStringLiteral("NAO_EXISTE")), report::Error);
}

TEST_F(QueryPipelineTest, AClosedQueryIsAnEmptySource)
{
    report::QueryPipeline p(query);
    query.close();
    p.first();
    EXPECT_TRUE(p.eof());
    EXPECT_EQ(p.recordCount(), 0);
}

TEST_F(QueryPipelineTest, AQueryReopenedWithOtherColumnsIsReadByItsNewNames)
{
    report::QueryPipeline p(query);
    p.first();
    EXPECT_EQ(p.value(QStringLiteral("NOME")).toString(), QStringLiteral("um"));
    EXPECT_EQ(p.value(QStringLiteral("dia")).toDateTime().date(), QDate(2025, 3, 5));

    // The same names at other places, and one name gone.
    query.close();
    query.setSqlText(QStringLiteral("SELECT NOME, N AS DIA FROM T ORDER BY N DESC"));
    query.open();
    p.first();
    EXPECT_EQ(p.value(QStringLiteral("NOME")).toString(), QStringLiteral("três"));
    EXPECT_EQ(p.value(QStringLiteral("dia")).toDouble(), 3.0);
    EXPECT_THROW(p.value(QStringLiteral("N")), report::Error);
}
