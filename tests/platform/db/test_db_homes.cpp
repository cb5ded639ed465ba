// The database layer on both homes: statements, cursors and the number
// models on the embedded database and on a PostgreSQL server, and what only
// the server has. The dialect's tables of cases are in
// test_oracle_translator.cpp.

#include "DbHomeTest.h"

#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PgConnection.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using testsupport::Home;
using testsupport::TestHome;
using testsupport::number;
using testsupport::Rows;
using testsupport::text;
using testsupport::textParam;

namespace {

class DbHomes : public testsupport::DbHomeTest {};

// The rows of one function of fixtures/to_char_postgres.tsv: function,
// number or text, model, result.
std::vector<QStringList> fixtureRows(const QString& function)
{
    QFile file(QStringLiteral(VELTA_DB_FIXTURES "/to_char_postgres.tsv"));
    std::vector<QStringList> rows;
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return rows;
    }
    while (!file.atEnd()) {
        QStringList f = QString::fromUtf8(file.readLine()).chopped(1).split(QLatin1Char('\t'));
        if (f.size() == 4 && f[0] == function)
            rows.push_back(std::move(f));
    }
    return rows;
}

// The table was printed with '.' for decimals and ',' for groups; the
// session's separators are the other way round, which D and G follow.
QString withSessionSeparators(QString text, const QString& mask)
{
    if (mask.contains(QLatin1Char('D')) || mask.contains(QLatin1Char('G'))) {
        for (QChar& ch : text)
            ch = ch == QLatin1Char('.') ? QLatin1Char(',') : ch == QLatin1Char(',') ? QLatin1Char('.') : ch;
    }
    return text;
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

// A whole-number key equal to a number parameter: only a whole value names a
// key; NOT shows false apart from NULL.
TEST_P(DbHomes, KeyEqualToANumberParameter)
{
    struct Row {
        const char* why;
        db::Variant value;
        Rows equal;
        Rows notEqual;
    };
    const Row rows[] = {
        {"a whole number", db::Variant::fromDouble(2), {{"T-2"}}, {{"T-1"}, {"T-3"}}},
        {"given as an integer", db::Variant::fromInt32(3), {{"T-3"}}, {{"T-1"}, {"T-2"}}},
        {"a fraction names no key", db::Variant::fromDouble(2.5), {}, {{"T-1"}, {"T-2"}, {"T-3"}}},
        {"beyond every key", db::Variant::fromDouble(1e20), {}, {{"T-1"}, {"T-2"}, {"T-3"}}},
        {"NULL", db::Variant::null(), {}, {}},
    };
    for (const Row& r : rows) {
        const db::BoundParam key{QStringLiteral("K"), db::ParamType::Float, r.value};
        EXPECT_EQ(run("select numero_titulo from velta_fin.titulo_pagar where sequencial_titulo_pagar = :k"
                      " order by 1", {key}),
                  r.equal) << r.why;
        EXPECT_EQ(run("select numero_titulo from velta_fin.titulo_pagar where not (:k = sequencial_titulo_pagar)"
                      " order by 1", {key}),
                  r.notEqual) << r.why;
    }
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

// Texts that repeat from row to row, or differ only in their length, their
// last characters or by a NULL between them, each read as its own row's.
TEST_P(DbHomes, ATextRepeatedFromRowToRowReadsAsEachRowsOwn)
{
    const char* const texts[] = {"ab", "ab", "abc", nullptr, "ab", "ção", "çãp", "çãp", "ab"};
    std::string sql = "select x from (";
    Rows expected;
    for (size_t k = 0; k < std::size(texts); ++k) {
        sql += (k ? " union all select " : "select ") + std::to_string(k) + " k, "
            + (texts[k] ? "'" + std::string(texts[k]) + "'" : "null") + (k ? "" : " x") + " from dual";
        expected.push_back({texts[k] ? texts[k] : "NULL"});
    }
    sql += ") order by k";
    EXPECT_EQ(run(sql), expected);
}

// TO_CHAR number models against the table PostgreSQL printed in the C locale,
// on both homes (fixtures/to_char_postgres.sh lists where it differs from Oracle: the
// session's separators are swapped under D and G, an overflow fills the
// model's width and the sign's place with '#'). Each model is given both as
// a parameter and written in the statement, which a home may print its own way.
TEST_P(DbHomes, NumberModelsMatchTheFixtureTable)
{
    for (const bool modelInText : {false, true}) {
        int compared = 0;
        for (const QStringList& f : fixtureRows(QStringLiteral("to_char"))) {
            const QString mask = f[2].toUpper();
            QString expected = withSessionSeparators(f[3], mask);
            if (expected.contains(QLatin1Char('#'))) {
                QString m = mask.startsWith(QLatin1String("FM")) ? mask.mid(2) : mask;
                const bool placesSign = m.contains(QLatin1Char('S')) || m.endsWith(QLatin1String("MI"));
                expected = QString(m.size() - (m.endsWith(QLatin1String("MI")) ? 1 : 0) + (placesSign ? 0 : 1), QLatin1Char('#'));
            }
            const double n = std::strtod(f[1].toLatin1().constData(), nullptr);
            const Rows rows = modelInText
                ? run("select to_char(:n, '" + QString(f[2]).replace(QLatin1Char('\''), QLatin1String("''")).toStdString()
                          + "') from dual",
                      {number("N", n)})
                : run("select to_char(:n, :m) from dual", {number("N", n), textParam("M", f[2])});
            EXPECT_EQ(rows, (Rows{{expected.toStdString()}}))
                << "TO_CHAR(" << f[1].toStdString() << ", '" << f[2].toStdString() << "')" << (modelInText ? " written" : " bound");
            ++compared;
        }
        EXPECT_GT(compared, 400);
    }
}

// TO_NUMBER of the well-formed texts of the same table, the session's
// separators swapped under D and G.
TEST_P(DbHomes, ToNumberReadsTheFixtureTablesTexts)
{
    int compared = 0;
    for (const QStringList& f : fixtureRows(QStringLiteral("to_number"))) {
        const QString input = withSessionSeparators(f[1], f[2].toUpper());
        auto cursor = connection().execute(QStringLiteral("select to_number(:t, :m) from dual"),
                                           {textParam("T", input), textParam("M", f[2])});
        std::vector<db::Variant> row;
        ASSERT_TRUE(cursor->fetch(row));
        EXPECT_EQ(row[0].toDouble(), std::strtod(f[3].toLatin1().constData(), nullptr))
            << "TO_NUMBER('" << input.toStdString() << "', '" << f[2].toStdString() << "')";
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

INSTANTIATE_TEST_SUITE_P(Homes, DbHomes, ::testing::ValuesIn(testsupport::everyHome()), testsupport::HomeName());

// ---- what only the server home has ----

class ServerOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            home_ = std::make_unique<TestHome>(Home::Server, TestHome::Options{TestHome::Holds::LayerTables});
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        home_->runNative(testsupport::kEmbeddedTables, testsupport::kServerTables);
    }
    std::unique_ptr<TestHome> home_;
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

// The server prints a date as text; each form it prints reads back as the
// same moment: with and without a fraction of a second, before 1900, on
// the last day a DATE holds.
TEST_F(ServerOnly, DatesReadBackFromEveryFormTheServerPrints)
{
    struct Case {
        const char* expression;
        QDateTime expected;
    };
    const Case cases[] = {
        {"to_date('15/01/2024')", QDateTime(QDate(2024, 1, 15), QTime(0, 0), Qt::UTC)},
        {"trunc(to_date('15/01/2024') + 0.9)", QDateTime(QDate(2024, 1, 15), QTime(0, 0), Qt::UTC)},
        {"to_date('01/01/1800') + 0.25", QDateTime(QDate(1800, 1, 1), QTime(6, 0), Qt::UTC)},
        {"to_date('01/01/2024') + 1 / 1024", QDateTime(QDate(2024, 1, 1), QTime(0, 1, 24, 375), Qt::UTC)},
        {"to_date('31/12/9999') + 0.5", QDateTime(QDate(9999, 12, 31), QTime(12, 0), Qt::UTC)},
        {"to_date('01/01/0001') + 0.75", QDateTime(QDate(1, 1, 1), QTime(18, 0), Qt::UTC)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        auto cursor = home_->connection().execute(
            QStringLiteral("select %1 from dual").arg(QLatin1String(c.expression)), {});
        std::vector<db::Variant> row;
        ASSERT_TRUE(cursor->fetch(row));
        EXPECT_DOUBLE_EQ(row[0].toDateTime(), db::toDays(c.expected)) << text(row[0]);
    }
}

// A query that reads the session's key list after writes to it has the
// list analysed first, so that the server plans with its true size; each
// new write makes the next query analyse it again.
TEST_F(ServerOnly, AKeyListReadAfterWritesIsPlannedWithItsRows)
{
    auto& c = home_->connection();
    const auto counted = [&] {
        auto cursor = c.execute(QStringLiteral("select reltuples from pg_catalog.pg_class"
                                               " where relname = 'clausula_in' and relpersistence = 't'"),
                                {});
        std::vector<db::Variant> row;
        EXPECT_TRUE(cursor->fetch(row));
        return text(row[0]);
    };
    int written = 0;
    for (const int rows : {3, 5}) {
        for (int i = 0; i < rows; ++i)
            c.execute(QStringLiteral("insert into velta.clausula_in (chave, numero) values (1, :n)"),
                      {number("N", ++written)});
        auto cursor = c.execute(QStringLiteral("select count(*) from velta.clausula_in where chave = 1"), {});
        std::vector<db::Variant> row;
        ASSERT_TRUE(cursor->fetch(row));
        EXPECT_EQ(text(row[0]), std::to_string(written));
        EXPECT_EQ(counted(), std::to_string(written));
    }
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
