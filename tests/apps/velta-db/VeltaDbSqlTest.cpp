// velta-db sql on both homes: a folder names the embedded database, a
// server address the PostgreSQL one; the accounts come from the settings
// velta-db create wrote (embedded) or from the environment (server), and no
// password ever shows.

#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::Home;
using testsupport::ToolHome;
using testsupport::ToolRun;

// The tests run the tool against a ToolHome held in a static member, which outlives the single
// test. Consecutive tests on the same home therefore see the same data, and a test that changes a
// row has to put it back.
class VeltaDbSql : public ::testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        // A new home is built only at the start and when the parameter differs from the home held.
        if (!home_ || home_->home() != GetParam()) {
            // Lets go of the old home before the new one is built; the assignment alone would keep
            // both alive during construction. If the constructor throws, the pointer stays empty
            // and the next SetUp tries again.
            home_.reset();
            home_ = std::make_unique<ToolHome>(GetParam(), 60, QStringLiteral(VELTA_DB_EXE));
        }
        // Checked before each test, so a failed creation is reported with the tool's own error
        // text instead of as odd query results.
        ASSERT_EQ(home_->createRun().exitCode, 0) << home_->createRun().err.toStdString();
    }
    // Without this the last home would live on until the program's static objects are destroyed.
    static void TearDownTestSuite() { home_.reset(); }

    static ToolRun sql(const QString& statement, const QStringList& params = {}, const QProcessEnvironment& more = {})
    {
        // Builds `sql DATABASE STATEMENT --param P=olá`, with a --param of its own for each entry.
        // `more` goes along to the run and lets a test log on with another account.
        QStringList args{QStringLiteral("sql"), home_->db(), statement};
        for (const QString& p : params)
            args << QStringLiteral("--param") << p;
        return home_->run(QStringLiteral(VELTA_DB_EXE), args, more);
    }

    // A setting of the database's accounts: from the settings file velta-db
    // create wrote beside the embedded database, from the environment the
    // tools run with on the server.
    static QString account(const char* iniKey, const char* envName)
    {
        // A missing variable or key comes back as an empty string, so callers assert that the
        // value is not empty before they rely on it.
        if (home_->home() == Home::Server)
            return home_->env().value(QLatin1String(envName));
        QSettings ini(QDir(home_->db()).filePath(QStringLiteral("velta.ini")), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("database"));
        return ini.value(QLatin1String(iniKey)).toString();
    }

    static inline std::unique_ptr<ToolHome> home_;
};

TEST_P(VeltaDbSql, PrintsRowsWithNamesAndKinds)
{
    const ToolRun r = sql(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, :P TEXTO FROM VELTA_FIS.EMPRESA"
                                         " WHERE CODIGO_EMPRESA = 1"),
                          {QStringLiteral("P=olá")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first line names each column and its kind, the next holds the row, both split by tabs.
    // The number prints as 1, without decimals, although its kind is FLOAT, and the accented
    // letter has to survive the way in and out.
    EXPECT_EQ(r.out, QStringLiteral("CODIGO_EMPRESA:FLOAT\tRAZAO_SOCIAL:TEXT\tTEXTO:TEXT\n"
                                    "1\tVELTA ALIMENTOS S/A\tolá\n"));
}

TEST_P(VeltaDbSql, WritesAndCountsTheRowsItChanged)
{
    const QString name = QStringLiteral("SELECT NOME FROM VELTA_FIN.BANCO WHERE CODIGO_BANCO = :B");
    const QString before = sql(name, {QStringLiteral("B=341")}).out;
    const ToolRun changed =
        sql(QStringLiteral("UPDATE VELTA_FIN.BANCO SET NOME = :N WHERE CODIGO_BANCO = :B"),
            {QStringLiteral("N=BANCO RENOMEADO"), QStringLiteral("B=341")});
    // The session is the ERP's, with the role VELTA_USER set: the
    // administrator keeps the rights granted to it, as under Oracle.
    EXPECT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_EQ(changed.out, QStringLiteral("1 linha(s) afetada(s)\n"));
    EXPECT_EQ(sql(name, {QStringLiteral("B=341")}).out, QStringLiteral("NOME:TEXT\nBANCO RENOMEADO\n"))
        << "kept after the program ended";
    // Picks the second line, the value below the header: `NOME:TEXT\nX\n` gives X.
    const QString old = before.section(QLatin1Char('\n'), 1, 1);
    ASSERT_FALSE(old.isEmpty()) << before.toStdString();
    // Puts the old name back for the tests that share this home; the next check compares the full
    // output to prove it.
    sql(QStringLiteral("UPDATE VELTA_FIN.BANCO SET NOME = :N WHERE CODIGO_BANCO = 341"), {QStringLiteral("N=") + old});
    EXPECT_EQ(sql(name, {QStringLiteral("B=341")}).out, before);
}

TEST_P(VeltaDbSql, BadInputEndsWithTheOracleMessage)
{
    // `code` is the expected start of standard error, colon and space included, so nothing may be
    // printed before the Oracle code.
    struct Row {
        const char* why;
        QString statement;
        QStringList params;
        const char* code;
    };
    const Row rows[] = {
        {"unknown table", QStringLiteral("SELECT * FROM VELTA_FIN.NADA"), {}, "ORA-00942: "},
        {"syntax error", QStringLiteral("SELEC 1 FROM DUAL"), {}, "ORA-00900: "},
        {"a text that is no number bound to a number",
         QStringLiteral("UPDATE VELTA_FIN.BANCO SET NOME = 'X' WHERE CODIGO_BANCO = :B"), {QStringLiteral("B=abc")},
         "ORA-01722: "},
    };
    for (const Row& r : rows) {
        const ToolRun got = sql(r.statement, r.params);
        EXPECT_EQ(got.exitCode, 1) << r.why;
        EXPECT_TRUE(got.err.startsWith(QLatin1String(r.code))) << r.why << ": " << got.err.toStdString();
    }
}

TEST_P(VeltaDbSql, AFailedStatementWritesNothing)
{
    const QString name = QStringLiteral("SELECT NOME FROM VELTA_FIN.BANCO WHERE CODIGO_BANCO = 1");
    const QString before = sql(name).out;
    // The UPDATE comes first and succeeds by itself; the INSERT then repeats key 1 and fails. Only
    // if the block is undone as a whole does the old name come back below.
    const ToolRun failed = sql(QStringLiteral("BEGIN UPDATE VELTA_FIN.BANCO SET NOME = 'ALTERADO' WHERE CODIGO_BANCO = 1;"
                                              " INSERT INTO VELTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'DUPLICADO'); END;"));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.startsWith(QLatin1String("ORA-00001: ")))
        << failed.err.toStdString();
    EXPECT_EQ(sql(name).out, before);
    // Guards the comparison above: two queries that both failed would give equal outputs too.
    EXPECT_TRUE(before.contains(QStringLiteral("BANCO DO BRASIL"))) << before.toStdString();
}

TEST_P(VeltaDbSql, TheRestrictedLoginSeesOnlyItsCompanies)
{
    const QString password = account("restricted_password", "VELTA_RESTRICTED_PASSWORD");
    ASSERT_FALSE(password.isEmpty());
    QProcessEnvironment restricted;
    restricted.insert(QStringLiteral("VELTA_USER"), QStringLiteral("FINANCEIRO"));
    restricted.insert(QStringLiteral("VELTA_PASSWORD"), password);
    // The account in `restricted` takes the place of the administrator's for this run. ORDER BY
    // fixes the row order, which the exact comparison below depends on.
    const ToolRun r = sql(QStringLiteral("SELECT CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS ORDER BY 1"), {}, restricted);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("CODIGO_EMPRESA:FLOAT\n1\n2\n3\n"));
}

// The passwords go to the database only: neither a run that works nor one
// refused shows them.
TEST_P(VeltaDbSql, NeverShowsAPassword)
{
    const QString admin = account("password", "VELTA_PASSWORD");
    const QString role = account("role_password", "VELTA_ROLE_PASSWORD");
    // Each text contains the empty string, so an empty secret would make the searches below fail
    // without anything having been shown.
    ASSERT_FALSE(admin.isEmpty());
    ASSERT_FALSE(role.isEmpty());
    QProcessEnvironment wrong;
    wrong.insert(QStringLiteral("VELTA_USER"), QStringLiteral("VELTA"));
    // The wrong password has the right one as its beginning: a tool that echoed the rejected
    // password would also print `admin`, and the search would find it.
    wrong.insert(QStringLiteral("VELTA_PASSWORD"), admin + QStringLiteral("x"));
    struct Case {
        const char* why;
        QProcessEnvironment env;
        int exitCode;
        const char* errStart;
    };
    const Case cases[] = {
        {"a statement that runs", {}, 0, ""},
        {"a wrong password", wrong, 1, "ORA-01017: "},
    };
    for (const Case& c : cases) {
        const ToolRun r = sql(QStringLiteral("SELECT USER U FROM DUAL"), {}, c.env);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.why << ": " << r.err.toStdString();
        // An empty errStart asks for a silent standard error; otherwise the text must begin with
        // the given code.
        EXPECT_TRUE(*c.errStart ? r.err.startsWith(QLatin1String(c.errStart)) : r.err.isEmpty())
            << c.why << ": " << r.err.toStdString();
        for (const QString& secret : {admin, role}) {
            EXPECT_FALSE(r.out.contains(secret)) << c.why;
            EXPECT_FALSE(r.err.contains(secret)) << c.why;
        }
    }
}

// Runs every test above once for each home that everyHome() returns.
INSTANTIATE_TEST_SUITE_P(Home, VeltaDbSql, ::testing::ValuesIn(testsupport::everyHome()), testsupport::HomeName());

} // namespace
