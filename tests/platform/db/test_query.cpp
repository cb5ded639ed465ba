#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/velta_db_handle.h"
#include "tests/support/ScriptedConnection.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedConnection;

// A scripted connection that answers every SELECT with three rows and counts
// how often it is destroyed.
class FakeConnection : public ScriptedConnection {
public:
    explicit FakeConnection(int& destroyed) : destroyed_(destroyed)
    {
        answer("SELECT", {{"CODIGO", db::FieldKind::Float}, {"NOME", db::FieldKind::Text}},
               {{db::Variant::fromDouble(1), db::Variant::fromString("A")},
                {db::Variant::fromDouble(2), db::Variant::fromString("B")},
                {db::Variant::fromDouble(3), db::Variant::null()}});
        affected = 4;
    }
    ~FakeConnection() override { ++destroyed_; }

private:
    int& destroyed_;
};

class QueryTest : public testing::Test {
protected:
    int destroyed = 0;
    FakeConnection host{destroyed};
    db::Database database{"Data_Base"};

    void SetUp() override { database.bind(&host); }
};

TEST_F(QueryTest, AliasIsMatchedWithoutRegardToCase)
{
    db::Query q("data_base");
    q.setSqlText("SELECT X FROM T");
    q.open();
    EXPECT_EQ(&q.database(), &database);
    EXPECT_EQ(db::Database::find("DATA_BASE"), &database);
    EXPECT_EQ(db::Database::find("other"), nullptr);
}

TEST_F(QueryTest, ReadsFieldsByNameAndNavigates)
{
    db::Query q;
    q.setSql({"SELECT CODIGO, NOME", "  FROM T"});
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName("nome").asString(), "A");
    EXPECT_EQ(q.field(0).kind(), db::FieldKind::Float);
    q.next();
    q.next();
    EXPECT_TRUE(q.fieldByName("NOME").isNull());
    EXPECT_FALSE(q.eof());
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 3);
    EXPECT_THROW(q.fieldByName("MISSING"), db::Error);
    EXPECT_EQ(host.sqls().back(), "SELECT CODIGO, NOME\n  FROM T");
}

TEST_F(QueryTest, CallerMayEditInMemoryRows)
{
    db::Query q;
    q.setSqlText("SELECT CODIGO, NOME FROM T");
    q.open();
    q.moveTo(1);
    q.fieldByName("NOME").setValue(db::Variant::fromString("changed"));
    q.first();
    EXPECT_EQ(q.value(1, 1).toString(), "changed");
}

TEST_F(QueryTest, ChangingTheSqlClosesAndKeepsValuesOfNamesStillPresent)
{
    db::Query q;
    q.setSqlText("SELECT CODIGO FROM T WHERE A = :A AND B = :B");
    q.paramByName("A").setAsInteger(5);
    q.paramByName("B").setAsString("x");
    q.open();
    q.setSqlText("SELECT CODIGO FROM T WHERE A = :A");
    EXPECT_FALSE(q.active());
    ASSERT_EQ(q.params().count(), 1);
    EXPECT_EQ(q.paramByName("A").value(), db::Variant::fromInt32(5));
}

TEST_F(QueryTest, BeforeOpenMayRewriteTheStatementAndItsParametersTravel)
{
    db::Query q;
    q.setSqlText("SELECT CODIGO FROM T WHERE A = :A /*X(R) AND B = ::B X(R)*/");
    q.paramByName("A").setAsFloat(1.5);
    q.beforeOpen = [](db::Query& self) {
        self.setSqlText("SELECT CODIGO FROM T WHERE A = :A /*X(I)*/ AND B = :B /*X(F)*/");
        self.paramByName("B").setAsString("b");
    };
    int afterOpenCalls = 0;
    q.afterOpen = [&](db::Query& self) {
        EXPECT_TRUE(self.active());
        ++afterOpenCalls;
    };
    q.open();
    EXPECT_EQ(afterOpenCalls, 1);
    const auto& sent = host.statements.back().params;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "A");
    EXPECT_EQ(sent[0].value, db::Variant::fromDouble(1.5));
    EXPECT_EQ(sent[1].value, db::Variant::fromString("b"));
}

TEST_F(QueryTest, CloseDatasetsClosesEveryOpenQuery)
{
    db::Query a, b;
    a.setSqlText("SELECT 1 FROM DUAL");
    b.setSqlText("SELECT 2 FROM DUAL");
    a.open();
    b.open();
    database.closeDatasets();
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
}

TEST_F(QueryTest, ExecReportsRowsAffected)
{
    db::Query q;
    q.setSqlText("DELETE VELTA.CLAUSULA_IN WHERE CHAVE = :Chave");
    q.paramByName("Chave").setAsInteger(1);
    q.execSql();
    EXPECT_EQ(q.rowsAffected(), 4);
}

TEST_F(QueryTest, OpeningAStatementWithoutRowsIsAnError)
{
    db::Query q;
    q.setSqlText("DELETE T");
    EXPECT_THROW(q.open(), db::Error);
    EXPECT_FALSE(q.active());
}

TEST(Database, BindingNeverRunsAfterConnectNorOwnsTheHostConnection)
{
    int destroyed = 0;
    int afterConnectCalls = 0;
    {
        FakeConnection host(destroyed);
        db::Database database("Bound");
        database.afterConnect = [&](db::Database&) { ++afterConnectCalls; };
        database.bind(&host);
        db::Query q("Bound");
        q.setSqlText("SELECT 1 FROM DUAL");
        q.open();
        database.unbind();
        EXPECT_FALSE(q.active()) << "unbinding closes the datasets";
        EXPECT_EQ(destroyed, 0) << "a host connection is let go, not closed";
    }
    EXPECT_EQ(afterConnectCalls, 0);
}

TEST(Database, OwnConnectionOpensOnFirstUseAndRunsAfterConnectOnce)
{
    int destroyed = 0;
    FakeConnection* opened = nullptr;
    db::Database database("Own");
    database.setParams({"SERVER NAME=demo", "DEFAULT COMPANY=15"});
    database.setOpener([&](const db::Database& d) {
        EXPECT_EQ(d.param("default company"), "15");
        auto connection = std::make_unique<FakeConnection>(destroyed);
        opened = connection.get();
        return connection;
    });
    std::vector<QString> order;
    database.afterConnect = [&](db::Database& d) {
        db::Query role("Own");
        role.setSqlText("SET ROLE R");
        role.execSql();
        order.push_back("after-connect");
        EXPECT_TRUE(d.connected());
    };
    db::Query q("Own");
    q.setSqlText("SELECT 1 FROM DUAL");
    q.open();
    q.close();
    q.open();
    EXPECT_EQ(order.size(), 1u);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->statements.size(), 3u);
    EXPECT_EQ(opened->statements[0].sql, "SET ROLE R");
    EXPECT_THROW(database.setParams({}), db::Error) << "parameters change only while not connected";
    database.unbind();
    EXPECT_EQ(destroyed, 1) << "an own connection is closed";
}

TEST(Database, FailedAfterConnectLeavesNoConnection)
{
    int destroyed = 0;
    db::Database database("Failing");
    database.setOpener([&](const db::Database&) { return std::make_unique<FakeConnection>(destroyed); });
    database.afterConnect = [](db::Database&) { throw db::Error::oracle(1979, "senha inválida"); };
    db::Query q("Failing");
    q.setSqlText("SELECT 1 FROM DUAL");
    EXPECT_THROW(q.open(), db::Error);
    EXPECT_FALSE(database.connected());
    EXPECT_EQ(destroyed, 1);
}

TEST(Database, UnknownAliasAndUnknownDriverAreErrors)
{
    db::Query q("nowhere");
    q.setSqlText("SELECT 1 FROM DUAL");
    EXPECT_THROW(q.open(), db::Error);

    int dummy = 0;
    const VeltaDbHandle handle{sizeof(VeltaDbHandle), "ODBC", &dummy};
    db::Database database("Handles");
    EXPECT_THROW(database.bind(&handle), db::Error);
    EXPECT_FALSE(database.connected());
}

} // namespace

namespace {

// Names are found without regard to case (accented letters too), the first
// of two equal names answers, and a reopened query finds the new statement's
// fields only.
TEST(QueryFieldNames, FoundWithoutRegardToCaseFirstOfEqualNames)
{
    testsupport::ScriptedConnection host;
    host.answer("FROM A", {{"AÇÃO", db::FieldKind::Text}, {"Valor", db::FieldKind::Float}, {"VALOR", db::FieldKind::Float}},
                {{db::Variant::fromString("x"), db::Variant::fromDouble(1), db::Variant::fromDouble(2)}});
    host.answer("FROM B", {{"OUTRO", db::FieldKind::Text}}, {{db::Variant::fromString("y")}});
    db::Database database("Data_Base");
    database.bind(&host);
    db::Query q;
    q.setSqlText("SELECT * FROM A");
    q.open();
    EXPECT_EQ(q.fieldByName("ação").asString(), "x");
    EXPECT_EQ(q.findField("valor")->index(), 1);
    EXPECT_EQ(q.findField("VALOR")->index(), 1) << "the first equal name, even when another is spelt so";
    EXPECT_EQ(q.findField("vAlOr")->index(), 1);
    q.setSqlText("SELECT * FROM B");
    q.open();
    EXPECT_EQ(q.findField("AÇÃO"), nullptr);
    EXPECT_EQ(q.fieldByName("outro").asString(), "y");
    database.unbind();
}

} // namespace
