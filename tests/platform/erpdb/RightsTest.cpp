// What a login may do on the embedded database beyond the report: password
// hashes, the administrator role, the row-limited views; and what the files
// promise every login: one snapshot per statement while others write, and
// damage found before it is read.

#include "SqlHelpers.h"

#include "platform/db/Error.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/DemoData.h"
#include "platform/erpdb/ErpDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using namespace erpdb_test;

const QString kAdmin = QStringLiteral("VELTA");

// A demo database in a folder of its own, with both logins.
class DemoFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        dir_ = tmp_.filePath(QStringLiteral("db"));
        erpdb::DemoOptions options;
        options.titles = 150;
        options.today = QDate(2024, 6, 14);
        options.restrictedPassword = restrictedPassword_;
        erpdb::create(dir_, {kAdmin, adminPassword_, rolePassword_, erpdb::HashCost::Demo},
                      [&](sqlite3* db) { erpdb::generateDemoData(db, options); });
    }

    erpdb::Handle admin() const { return erpdb::Handle(erpdb::open(dir_, kAdmin, adminPassword_)); }
    // FINANCEIRO with the role the ERP's programs set.
    erpdb::Handle restricted() const
    {
        erpdb::Handle db(erpdb::open(dir_, QLatin1String(erpdb::kRestrictedUser), restrictedPassword_));
        exec(db.get(), QStringLiteral("SELECT ORA_SET_ROLE('VELTA_USER', '%1')").arg(rolePassword_));
        return db;
    }

    QTemporaryDir tmp_;
    QString dir_;
    const QString adminPassword_ = erpdb::randomPassword(12);
    const QString rolePassword_ = erpdb::randomPassword(29);
    const QString restrictedPassword_ = erpdb::randomPassword(12);
};

QString sha256Hex(const QString& salt, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

TEST(PasswordHashes, AreSaltedYescryptAndVerifyOnlyTheirPassword)
{
    const erpdb::PasswordHash a = erpdb::PasswordHash::make(QStringLiteral("segredo"), erpdb::HashCost::Demo);
    const erpdb::PasswordHash b = erpdb::PasswordHash::make(QStringLiteral("segredo"), erpdb::HashCost::Demo);
    EXPECT_TRUE(a.hash.startsWith(QStringLiteral("$y$"))) << a.hash.toStdString();
    EXPECT_NE(a.hash, b.hash) << "a fresh salt each time";
    EXPECT_FALSE(a.hash.contains(QStringLiteral("segredo")));
    EXPECT_TRUE(a.matches(QStringLiteral("segredo")));
    EXPECT_FALSE(a.matches(QStringLiteral("Segredo")));
    EXPECT_FALSE(a.matches(QString()));
    EXPECT_FALSE(a.isLegacy());
}

TEST_F(DemoFolder, AnOldSha256HashStillLogsOnAndIsRewrittenThen)
{
    const QString salt = QStringLiteral("00112233445566778899aabbccddeeff");
    exec(admin().get(), QStringLiteral("UPDATE VELTA.USUARIO_BANCO SET SALT = '%1', SENHA_HASH = '%2' WHERE USUARIO = 'FINANCEIRO'")
                            .arg(salt, sha256Hex(salt, restrictedPassword_)));

    EXPECT_THROW(erpdb::open(dir_, QStringLiteral("FINANCEIRO"), QStringLiteral("errada")), db::Error);
    const QString hashOf = QStringLiteral("SELECT SENHA_HASH FROM VELTA.USUARIO_BANCO WHERE USUARIO = 'FINANCEIRO'");
    EXPECT_EQ(text(admin().get(), hashOf), sha256Hex(salt, restrictedPassword_)) << "a refused logon rewrites nothing";

    EXPECT_NO_THROW(restricted());
    const QString rewritten = text(admin().get(), hashOf).value_or(QString());
    EXPECT_TRUE(rewritten.startsWith(QStringLiteral("$y$"))) << rewritten.toStdString();
    EXPECT_NO_THROW(restricted()) << "the new hash verifies";
    EXPECT_THROW(erpdb::open(dir_, QStringLiteral("FINANCEIRO"), QStringLiteral("errada")), db::Error);
}

TEST_F(DemoFolder, AnOldRoleHashStillEnablesTheRole)
{
    const QString salt = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    exec(admin().get(), QStringLiteral("UPDATE VELTA.PAPEL_BANCO SET SALT = '%1', SENHA_HASH = '%2'")
                            .arg(salt, sha256Hex(salt, rolePassword_)));
    erpdb::Handle db = restricted();
    EXPECT_EQ(number(db.get(), QStringLiteral("SELECT COUNT(*) FROM VELTA.EMPRESAS_PERMITIDAS")), 3);
    EXPECT_TRUE(text(admin().get(), QStringLiteral("SELECT SENHA_HASH FROM VELTA.PAPEL_BANCO")).value_or(QString())
                    .startsWith(QStringLiteral("$y$")));
}

// A database made before accounts had roles: its maker keeps every right.
TEST_F(DemoFolder, ADatabaseWithoutRolesGivesItsMakerTheAdministratorRole)
{
    exec(admin().get(), QStringLiteral("DROP TABLE VELTA.PAPEL_USUARIO"));
    erpdb::Handle db = admin();
    EXPECT_EQ(number(db.get(), QStringLiteral("SELECT COUNT(*) FROM VELTA.USUARIO_BANCO")), 2);
    EXPECT_EQ(errorOf(restricted().get(), QStringLiteral("SELECT COUNT(*) FROM VELTA.USUARIO_BANCO")),
              QStringLiteral("not authorized"));
}

// The restricted login's titles, payments and species are those of its
// companies and of itself, counted by the administrator from the tables.
TEST_F(DemoFolder, TheRowLimitedViewsHoldExactlyTheLoginsRows)
{
    const QString its = QStringLiteral("(SELECT CODIGO_EMPRESA FROM VELTA.EMPRESA_USUARIO WHERE USUARIO = 'FINANCEIRO')");
    const QString itsTitles = QStringLiteral("(SELECT SEQUENCIAL_TITULO_PAGAR FROM VELTA_FIN.TITULO_PAGAR WHERE CODIGO_EMPRESA IN %1)").arg(its);
    struct Row {
        const char* view;
        QString adminCount;
    };
    const Row rows[] = {
        {"VELTA_FIN$TITULO_PAGAR", QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE CODIGO_EMPRESA IN %1").arg(its)},
        {"VELTA_FIN$CONTA_BANCARIA", QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.CONTA_BANCARIA WHERE CODIGO_EMPRESA IN %1").arg(its)},
        {"VELTA_FIN$PAGAMENTO_TITULO", QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR IN %1").arg(itsTitles)},
        {"VELTA_FIN$PAGAMENTO_FATURA", QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.PAGAMENTO_FATURA WHERE SEQUENCIAL_TITULO_PAGAR IN %1").arg(itsTitles)},
        {"VELTA_FIN$ITEM_PAGAMENTO_ELETRONICO", QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_TITULO_PAGAR IN %1").arg(itsTitles)},
        {"VELTA_FIN$ESPECIE_TITULO_USUARIO", QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.ESPECIE_TITULO_USUARIO WHERE USUARIO = 'FINANCEIRO'")},
    };
    const erpdb::Handle a = admin();
    const erpdb::Handle r = restricted();
    for (const Row& row : rows) {
        const auto expected = number(a.get(), row.adminCount);
        ASSERT_TRUE(expected.has_value());
        EXPECT_GT(*expected, 0) << row.view << ": the fixture shows nothing";
        EXPECT_LT(*expected, *number(a.get(), QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.%1").arg(QLatin1String(row.view).mid(10))))
            << row.view << ": the fixture limits nothing";
        EXPECT_EQ(number(r.get(), QStringLiteral("SELECT COUNT(*) FROM temp.\"%1\"").arg(QLatin1String(row.view))), expected) << row.view;
    }
}

// A report reads one snapshot: a second connection commits a payment of a
// title between two rows of a run, at once, and the run's later rows still
// show the amounts of before.
TEST_F(DemoFolder, AWriterCommitsDuringARunWhichKeepsItsSnapshot)
{
    const erpdb::Handle reader = restricted();
    const erpdb::Handle writer = admin();
    const QString paid = QStringLiteral("VELTA_FIN__PKG_TITULO_PAGAR__VALOR_PAGO(SEQUENCIAL_TITULO_PAGAR, 99999)");
    const double lastTitle = *number(reader.get(), QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_PAGAR) FROM temp.\"VELTA_FIN$TITULO_PAGAR\""));
    const double before = *number(reader.get(), QStringLiteral("SELECT %1 FROM temp.\"VELTA_FIN$TITULO_PAGAR\" WHERE SEQUENCIAL_TITULO_PAGAR = %2")
                                                   .arg(paid).arg(lastTitle));
    const double payments = *number(reader.get(), QStringLiteral("SELECT COUNT(*) FROM temp.\"VELTA_FIN$PAGAMENTO_TITULO\""));

    sqlite3_stmt* run = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader.get(),
                                 QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR, %1, (SELECT COUNT(*) FROM temp.\"VELTA_FIN$PAGAMENTO_TITULO\")"
                                                " FROM temp.\"VELTA_FIN$TITULO_PAGAR\" ORDER BY 1").arg(paid).toUtf8().constData(),
                                 -1, &run, nullptr),
              SQLITE_OK) << sqlite3_errmsg(reader.get());
    ASSERT_EQ(sqlite3_step(run), SQLITE_ROW);

    exec(writer.get(), QStringLiteral("BEGIN"));
    exec(writer.get(), QStringLiteral("INSERT INTO VELTA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA,"
                                      " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO) SELECT MAX(SEQUENCIAL_PAGAMENTO_TITULO) + 1, %1,"
                                      " 45000, (SELECT MIN(CODIGO_TIPO_BAIXA) FROM VELTA_FIN.TIPO_BAIXA WHERE TIPO = 'N'), 1.5, 1.5"
                                      " FROM VELTA_FIN.PAGAMENTO_TITULO").arg(lastTitle));
    exec(writer.get(), QStringLiteral("COMMIT"));

    double lastPaid = -1;
    double lastCount = -1;
    for (int rc = SQLITE_ROW; rc == SQLITE_ROW; rc = sqlite3_step(run)) {
        lastPaid = sqlite3_column_double(run, 1);
        lastCount = sqlite3_column_double(run, 2);
    }
    sqlite3_finalize(run);
    EXPECT_EQ(lastPaid, before) << "the last title's payments as they were when the run began";
    EXPECT_EQ(lastCount, payments);
    EXPECT_EQ(number(reader.get(), QStringLiteral("SELECT COUNT(*) FROM temp.\"VELTA_FIN$PAGAMENTO_TITULO\"")), payments + 1)
        << "the next statement sees the commit";
    EXPECT_EQ(number(admin().get(), QStringLiteral("SELECT %1 FROM VELTA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = %2")
                                        .arg(paid).arg(lastTitle)),
              before + 1.5) << "a new session sees the new payment";

    // The log files beside the database are their owner's alone.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString file = erpdb::schemaFile(dir_, "VELTA_FIN") + QLatin1String(suffix);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << suffix;
        EXPECT_EQ(st.st_mode & 0077, 0u) << suffix;
    }
}

} // namespace
