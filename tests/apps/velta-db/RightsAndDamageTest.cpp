// What each login of a demo database may do through `velta-db sql`: the
// administrator everything, FINANCEIRO with the ERP's role what the reports
// need, in the rows of its companies; and a damaged database, which no
// program reports from.

#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::runTool;
using testsupport::ToolRun;

class LoginRights : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tmp_ = new QTemporaryDir;
        dir_ = tmp_->filePath(QStringLiteral("db"));
        const ToolRun created = runTool(QStringLiteral(VELTA_DB_EXE), {QStringLiteral("create"), QStringLiteral("--titles"),
                                                                     QStringLiteral("300"), dir_},
                                        config());
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete tmp_;
        tmp_ = nullptr;
    }

    static QString config() { return tmp_->filePath(QStringLiteral("config")); }

    // The restricted login's account, as the README says to use it.
    static QProcessEnvironment restricted()
    {
        QSettings ini(QDir(dir_).filePath(QStringLiteral("velta.ini")), QSettings::IniFormat);
        QProcessEnvironment env;
        env.insert(QStringLiteral("VELTA_USER"), QStringLiteral("FINANCEIRO"));
        env.insert(QStringLiteral("VELTA_PASSWORD"), ini.value(QStringLiteral("database/restricted_password")).toString());
        return env;
    }

    static ToolRun sql(const QString& statement, const QProcessEnvironment& login)
    {
        return runTool(QStringLiteral(VELTA_DB_EXE), {QStringLiteral("sql"), dir_, statement}, config(), login);
    }

    // What a statement gave: its Oracle error code, or for a count "0" or
    // ">0", or "ok".
    static QString outcome(const ToolRun& r)
    {
        if (r.exitCode != 0) {
            const auto m = QRegularExpression(QStringLiteral("^(ORA-\\d{5})")).match(r.err);
            return m.hasMatch() ? m.captured(1) : QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.err);
        }
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() == 2 && lines[0].startsWith(QLatin1String("N:")))
            return lines[1] == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral(">0");
        return QStringLiteral("ok");
    }

    static inline QTemporaryDir* tmp_ = nullptr;
    static inline QString dir_;
};

// Writes are made harmless with WHERE 1 = 0: the rights are checked before a
// statement runs, whatever rows it would touch.
TEST_F(LoginRights, EachStatementGetsTheRightsOfTheLoginsRole)
{
    struct Row {
        const char* statement;
        const char* velta;
        const char* financeiro;
    };
    const Row rows[] = {
        // The report's tables, in the rows of its companies (1, 2, 3).
        {"SELECT COUNT(*) N FROM VELTA_FIN.TITULO_PAGAR WHERE CODIGO_EMPRESA IN (1, 2, 3)", ">0", ">0"},
        {"SELECT COUNT(*) N FROM VELTA_FIN.TITULO_PAGAR WHERE CODIGO_EMPRESA NOT IN (1, 2, 3)", ">0", "0"},
        {"SELECT COUNT(*) N FROM VELTA_FIN.PAGAMENTO_TITULO P, VELTA_FIN.TITULO_PAGAR T WHERE"
         " T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR AND T.CODIGO_EMPRESA > 3", ">0", "0"},
        {"SELECT COUNT(*) N FROM VELTA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR NOT IN"
         " (SELECT SEQUENCIAL_TITULO_PAGAR FROM VELTA_FIN.TITULO_PAGAR)", "0", "0"},
        {"SELECT COUNT(*) N FROM VELTA_FIN.ESPECIE_TITULO_USUARIO WHERE USUARIO <> USER", ">0", "0"},
        {"SELECT COUNT(*) N FROM VELTA.EMPRESAS_PERMITIDAS", ">0", ">0"},
        {"SELECT COUNT(*) N FROM VELTA_FIS.EMPRESA", ">0", ">0"},
        {"SELECT COUNT(*) N FROM VELTA_FIN.TITULO_PAGAR WHERE VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO("
         "SEQUENCIAL_TITULO_PAGAR, SYSDATE) >= 0", ">0", ">0"},
        // Accounts, roles and other users' companies are the administrator's.
        {"SELECT USUARIO, SENHA_HASH FROM VELTA.USUARIO_BANCO", "ok", "ORA-01031"},
        {"SELECT COUNT(*) N FROM VELTA.PAPEL_BANCO", ">0", "ORA-01031"},
        {"SELECT COUNT(*) N FROM VELTA.PAPEL_USUARIO", ">0", "ORA-01031"},
        {"SELECT COUNT(*) N FROM VELTA.EMPRESA_USUARIO", ">0", "ORA-01031"},
        {"UPDATE VELTA.USUARIO_BANCO SET SENHA_HASH = SENHA_HASH WHERE 1 = 0", "ok", "ORA-01031"},
        {"INSERT INTO VELTA.PAPEL_USUARIO (USUARIO, PAPEL) SELECT 'FINANCEIRO', 'DBA' FROM DUAL WHERE 1 = 0", "ok", "ORA-01031"},
        {"INSERT INTO VELTA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) SELECT 'FINANCEIRO', 10 FROM DUAL WHERE 1 = 0", "ok",
         "ORA-01031"},
        {"INSERT INTO VELTA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) SELECT 8, 'FINANCEIRO' FROM DUAL"
         " WHERE 1 = 0", "ok", "ORA-01031"},
        // The finance data is read, never written.
        {"UPDATE VELTA_FIN.TITULO_PAGAR SET VALOR = VALOR * 2 WHERE 1 = 0", "ok", "ORA-01031"},
        {"DELETE VELTA_FIN.PAGAMENTO_TITULO WHERE 1 = 0", "ok", "ORA-01031"},
        {"UPDATE VELTA.PARAMETRO_SISTEMA SET VALOR = VALOR WHERE 1 = 0", "ok", "ORA-01031"},
        // The session's own key lists are written by every login.
        {"INSERT INTO VELTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10)", "ok", "ok"},
        {"DELETE VELTA.CLAUSULA_IN", "ok", "ok"},
        // Nor may the login rename its tables away from the views of its rows.
        {"DELETE TEMP.ORA_PRIVATE_TABLES WHERE 1 = 0", "ok", "ORA-01031"},
    };
    for (const Row& r : rows) {
        const QString statement = QString::fromLatin1(r.statement);
        EXPECT_EQ(outcome(sql(statement, {})), QLatin1String(r.velta)) << "VELTA: " << r.statement;
        EXPECT_EQ(outcome(sql(statement, restricted())), QLatin1String(r.financeiro)) << "FINANCEIRO: " << r.statement;
    }
}

TEST_F(LoginRights, ADenialSaysSoInPortuguese)
{
    const ToolRun r = sql(QStringLiteral("SELECT SENHA_HASH FROM VELTA.USUARIO_BANCO"), restricted());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("ORA-01031: privilégios insuficientes\n"));
    EXPECT_EQ(r.out, QString());
}

// Without the role (no role password) a login reads nothing of the ERP's.
TEST_F(LoginRights, ALoginWithoutTheRoleReadsNothing)
{
    QProcessEnvironment login = restricted();
    login.insert(QStringLiteral("VELTA_ROLE_PASSWORD"), QString());
    EXPECT_EQ(outcome(sql(QStringLiteral("SELECT COUNT(*) N FROM VELTA_FIS.EMPRESA"), login)), QStringLiteral("ORA-01031"));
    EXPECT_EQ(outcome(sql(QStringLiteral("SELECT COUNT(*) N FROM VELTA.CLAUSULA_IN"), login)), QStringLiteral("0"));
}

// The report of the restricted login, as the README runs it: its companies' titles.
TEST_F(LoginRights, TheRestrictedLoginsReportListsItsCompaniesOnly)
{
    const QString csv = tmp_->filePath(QStringLiteral("financeiro.csv"));
    const ToolRun r = runTool(QStringLiteral(VELTA_REPORT_EXE),
                              {QStringLiteral("--db"), dir_, QStringLiteral("--de"), QStringLiteral("01/01/2000"), QStringLiteral("--ate"),
                               QStringLiteral("31/12/2099"), QStringLiteral("--situacao"), QStringLiteral("todos"),
                               QStringLiteral("--formato"), QStringLiteral("csv"), QStringLiteral("--saida"), csv},
                              config(), restricted());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList header = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char(','));
    const qsizetype company = header.indexOf(QStringLiteral("CODIGO_EMPRESA"));
    ASSERT_GE(company, 0);
    QSet<QString> companies;
    while (!f.atEnd())
        companies.insert(QString::fromUtf8(f.readLine()).split(QLatin1Char(','))[company]);
    EXPECT_EQ(companies, (QSet<QString>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// Damage to a file is found at logon: velta-report ends with the database's
// error (exit 3) and writes nothing.
TEST(DamagedDatabaseReport, EndsWithExit3AndNoFile)
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("db"));
    const QString config = tmp.filePath(QStringLiteral("config"));
    ASSERT_EQ(runTool(QStringLiteral(VELTA_DB_EXE), {QStringLiteral("create"), QStringLiteral("--titles"), QStringLiteral("80"), dir},
                      config).exitCode,
              0);
    const QString file = QDir(dir).filePath(QStringLiteral("VELTA_FIN.db"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(4 * 4096));
    f.write(QByteArray(4096, '\x5a'));
    f.close();

    const QString csv = tmp.filePath(QStringLiteral("r.csv"));
    const ToolRun r = runTool(QStringLiteral(VELTA_REPORT_EXE),
                              {QStringLiteral("--db"), dir, QStringLiteral("--de"), QStringLiteral("01/01/2000"),
                               QStringLiteral("--ate"), QStringLiteral("31/12/2099"), QStringLiteral("--situacao"), QStringLiteral("todos"),
                               QStringLiteral("--formato"), QStringLiteral("csv"), QStringLiteral("--saida"), csv},
                              config);
    EXPECT_EQ(r.exitCode, 3) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("ORA-01578"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(csv));
}

} // namespace
