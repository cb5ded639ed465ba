#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/ui/QueryTableModel.h"
#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <sqlite3.h>

#include <stdexcept>

namespace {

const QString kAlias = QStringLiteral("GRID_MODEL");

class QueryTableModelTest : public ::testing::Test {
protected:
    QueryTableModelTest()
    {
        testsupport::qtApp();
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        connection = std::make_unique<db::sqlite::SqliteConnection>(raw, true);
        database.bind(connection.get());
        const char* ddl = "CREATE TABLE BANCO (CODIGO NUMBER, NOME VARCHAR2(30), SALDO NUMBER, ABERTURA DATE)";
        EXPECT_EQ(sqlite3_exec(raw, ddl, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        db::Query insert(kAlias);
        insert.setSqlText(QStringLiteral("INSERT INTO BANCO VALUES (:CODIGO, :NOME, :SALDO, :ABERTURA)"));
        insert.paramByName(QStringLiteral("CODIGO")).setAsInteger(1);
        insert.paramByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Banco do Brasil"));
        insert.paramByName(QStringLiteral("SALDO")).setAsFloat(1234.5);
        insert.paramByName(QStringLiteral("ABERTURA")).setAsDate(db::toDays(QDate(2024, 3, 5)));
        insert.execSql();
        insert.paramByName(QStringLiteral("CODIGO")).setAsInteger(341);
        insert.paramByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Itaú"));
        insert.paramByName(QStringLiteral("SALDO")).setAsFloat(-0.5);
        insert.paramByName(QStringLiteral("ABERTURA")).setValue(db::ParamType::Date, db::Variant::null());
        insert.execSql();
        query.setSqlText(QStringLiteral("SELECT CODIGO, NOME, SALDO, ABERTURA FROM BANCO ORDER BY CODIGO"));
    }
    ~QueryTableModelTest() override
    {
        query.close();
        database.unbind();
    }

    std::unique_ptr<db::sqlite::SqliteConnection> connection;
    db::Database database{kAlias};
    db::Query query{kAlias};
};

TEST_F(QueryTableModelTest, ClosedQueryShowsNothing)
{
    ui::QueryTableModel model(query);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(QueryTableModelTest, ColumnsAreFieldsWithTheirLabelsAndFormats)
{
    query.open();
    query.fieldByName(QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Nome do banco"));
    query.fieldByName(QStringLiteral("SALDO")).setDisplayFormat(QStringLiteral(",0.00"));
    ui::QueryTableModel model(query);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 4);

    const QStringList headers = {"CODIGO", "Nome do banco", "SALDO", "ABERTURA"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]);

    struct Cell {
        int row, column;
        const char* text;
    };
    const Cell cells[] = {
        {0, 0, "1"},          {0, 1, "Banco do Brasil"}, {0, 2, "1.234,50"}, {0, 3, "05/03/2024"},
        {1, 0, "341"},        {1, 1, "Itaú"},            {1, 2, "-0,50"},    {1, 3, ""},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(model.data(model.index(c.row, c.column)).toString(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(QueryTableModelTest, ReloadShowsWhatTheChangeLeavesAlsoWhenItRaises)
{
    query.open();
    ui::QueryTableModel model(query);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.reload([](db::Query& q) {
        q.setSqlText(QStringLiteral("SELECT NOME FROM BANCO WHERE CODIGO = :CODIGO"));
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(341);
        q.open();
    });
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);

    EXPECT_THROW(model.reload([](db::Query& q) {
        q.close();
        throw std::runtime_error("falhou");
    }),
                 std::runtime_error);
    EXPECT_EQ(resets.count(), 2) << "the reset ends on the way out";
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
