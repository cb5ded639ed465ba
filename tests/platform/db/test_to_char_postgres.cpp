// TO_CHAR number masks and TO_NUMBER against a table printed by PostgreSQL
// (fixtures/to_char_postgres.sh made it; the script lists where PostgreSQL and
// Oracle differ, and this test applies those differences so that the
// expectations are Oracle's).

#include "platform/db/sqlite/OracleTranslator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <functional>

#ifndef VELTA_DB_FIXTURES
#error "VELTA_DB_FIXTURES must name the folder of the fixtures"
#endif

namespace {

struct Row {
    QString function, input, mask, postgres;
    int line = 0;
};

std::vector<Row> readTable()
{
    QFile file(QStringLiteral(VELTA_DB_FIXTURES "/to_char_postgres.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Row> rows;
    int line = 0;
    while (!file.atEnd()) {
        ++line;
        QString text = QString::fromUtf8(file.readLine());
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        const QStringList f = text.split(QLatin1Char('\t'));
        if (line == 1 || f.size() != 4)
            continue;
        rows.push_back({f[0], f[1], f[2], f[3], line});
    }
    return rows;
}

// The server ran in the C locale: its D and G print '.' and ','. The
// session of the embedded database has them the other way round.
bool usesSessionSeparators(const QString& mask)
{
    const QString upper = mask.toUpper();
    return upper.contains(QLatin1Char('D')) || upper.contains(QLatin1Char('G'));
}

QString swapSeparators(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char(','))
            c = QLatin1Char('.');
    }
    return text;
}

// Characters of the mask without FM (MI takes one), plus the sign position
// unless the mask places the sign itself.
int overflowWidth(const QString& mask)
{
    QString m = mask.toUpper();
    if (m.startsWith(QLatin1String("FM")))
        m.remove(0, 2);
    const bool placesSign = m.contains(QLatin1Char('S')) || m.endsWith(QLatin1String("MI"));
    return static_cast<int>(m.size()) - (m.endsWith(QLatin1String("MI")) ? 1 : 0) + (placesSign ? 0 : 1);
}

class ToCharAgainstPostgres : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        db::sqlite::registerOracleFunctions(db_);
        rows_ = readTable();
        ASSERT_FALSE(rows_.empty()) << "fixture table missing or empty";
    }
    void TearDown() override { sqlite3_close(db_); }

    // Runs `sql` with ?1 and ?2 bound; the text result, or the error.
    QString run(const char* sql, const std::function<void(sqlite3_stmt*)>& bind, double* number = nullptr)
    {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr), SQLITE_OK);
        bind(stmt);
        QString result;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            if (number)
                *number = sqlite3_column_double(stmt, 0);
        } else {
            result = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        }
        sqlite3_finalize(stmt);
        return result;
    }

    sqlite3* db_ = nullptr;
    std::vector<Row> rows_;
};

TEST_F(ToCharAgainstPostgres, NumberMasks)
{
    int compared = 0;
    for (const Row& row : rows_) {
        if (row.function != QLatin1String("to_char"))
            continue;
        QString expected = usesSessionSeparators(row.mask) ? swapSeparators(row.postgres) : row.postgres;
        // Overflow: Oracle fills the width of the mask plus the sign position
        // with '#', also under FM; PostgreSQL's count of '#' varies with FM
        // and the sign.
        if (expected.contains(QLatin1Char('#')))
            expected = QString(overflowWidth(row.mask), QLatin1Char('#'));
        const QByteArray mask = row.mask.toUtf8();
        const double value = std::strtod(row.input.toLatin1().constData(), nullptr);
        const QString actual = run("SELECT ORA_TO_CHAR_NUM(?1, ?2)", [&](sqlite3_stmt* s) {
            sqlite3_bind_double(s, 1, value);
            sqlite3_bind_text(s, 2, mask.constData(), -1, SQLITE_TRANSIENT);
        });
        EXPECT_EQ(actual.toStdString(), expected.toStdString()) << "line " << row.line << ": TO_CHAR(" << row.input.toStdString() << ", '"
                                    << row.mask.toStdString() << "')";
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST_F(ToCharAgainstPostgres, ToNumberOfWellFormedTexts)
{
    int compared = 0;
    for (const Row& row : rows_) {
        if (row.function != QLatin1String("to_number"))
            continue;
        const bool swap = usesSessionSeparators(row.mask);
        const QByteArray input = (swap ? swapSeparators(row.input) : row.input).toUtf8();
        const QByteArray mask = row.mask.toUtf8();
        double actual = 0;
        const QString text = run("SELECT ORA_TO_NUMBER(?1, ?2)", [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 1, input.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, mask.constData(), -1, SQLITE_TRANSIENT);
        }, &actual);
        const double expected = std::strtod(row.postgres.toLatin1().constData(), nullptr);
        EXPECT_FALSE(text.startsWith(QLatin1String("error"))) << "line " << row.line << ": " << text.toStdString();
        EXPECT_EQ(actual, expected) << "line " << row.line << ": TO_NUMBER('" << input.toStdString() << "', '"
                                    << row.mask.toStdString() << "')";
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

} // namespace
