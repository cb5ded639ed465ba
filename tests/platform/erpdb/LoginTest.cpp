// Logon to a database in a directory, and the session-private key lists of
// two connections to the same files.

#include "NativeSessions.h"

#include "platform/db/Driver.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/erpdb/ErpDatabase.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace erpdb_test;

const QString kNotFound =
    QStringLiteral("ORA-12154: TNS:não foi possível resolver o identificador de conexão especificado");
const QString kDenied = QStringLiteral("ORA-01017: nome do usuário/senha inválido; logon negado");

class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        dir_ = tmp_.filePath(QStringLiteral("db"));
        erpdb::create(dir_, {QStringLiteral("velta"), QStringLiteral("s3nha"), QStringLiteral("PAPEL")});
    }

    // The message of the error that opening with these arguments throws.
    static QString openError(const QString& dir, const QString& user, const QString& password)
    {
        try {
            erpdb::Handle db(erpdb::open(dir, user, password));
        } catch (const db::Error& e) {
            return e.message();
        }
        return QStringLiteral("<opened>");
    }

    QTemporaryDir tmp_;
    QString dir_;
};

TEST_F(Login, RightAccountOpens)
{
    erpdb::Handle db(erpdb::open(dir_, QStringLiteral("VELTA"), QStringLiteral("s3nha")));
    EXPECT_EQ(text(db.get(), QStringLiteral("SELECT ORA_USER()")), QStringLiteral("VELTA"));
    erpdb::Handle lower(erpdb::open(dir_, QStringLiteral("velta"), QStringLiteral("s3nha")));
    EXPECT_EQ(text(lower.get(), QStringLiteral("SELECT ORA_USER()")), QStringLiteral("VELTA"))
        << "user names are not case-sensitive";
}

// A second process that holds the write lock of the accounts' file for about
// a second, as another program committing a large change does.
class LockHolder {
public:
    explicit LockHolder(const QString& file)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        const QByteArray path = QFile::encodeName(file);
        pid_ = fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            sqlite3* db = nullptr;
            const bool locked = sqlite3_open(path.constData(), &db) == SQLITE_OK
                && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char signal = locked ? 'L' : 'F';
            (void)!write(ready[1], &signal, 1);
            if (locked) {
                usleep(1000 * 1000);
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
            _exit(0);
        }
        ::close(ready[1]);
        char signal = 0;
        locked_ = pid_ > 0 && read(ready[0], &signal, 1) == 1 && signal == 'L';
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

// The files keep a write-ahead log: a logon reads the last commit while
// another process writes, instead of waiting for it or failing.
TEST_F(Login, LogonSucceedsWhileASecondProcessHoldsTheWriteLock)
{
    LockHolder other(erpdb::schemaFile(dir_, "VELTA"));
    ASSERT_TRUE(other.locked());
    EXPECT_EQ(openError(dir_, QStringLiteral("VELTA"), QStringLiteral("s3nha")), QStringLiteral("<opened>"));
}

TEST_F(Login, Refusals)
{
    struct Row {
        const char* why;
        QString dir;
        const char* user;
        const char* password;
        QString expected;
    };
    const Row rows[] = {
        {"wrong password", dir_, "VELTA", "errada", kDenied},
        {"passwords are case-sensitive", dir_, "VELTA", "S3NHA", kDenied},
        {"unknown user", dir_, "NINGUEM", "s3nha", kDenied},
        {"empty password", dir_, "VELTA", "", kDenied},
        {"missing directory", tmp_.filePath(QStringLiteral("nada")), "VELTA", "s3nha", kNotFound},
        {"directory without a database", tmp_.path(), "VELTA", "s3nha", kNotFound},
        {"no directory given", QString(), "VELTA", "s3nha", kNotFound},
    };
    for (const Row& r : rows)
        EXPECT_EQ(openError(r.dir, QString::fromLatin1(r.user), QString::fromLatin1(r.password)), r.expected) << r.why;
    EXPECT_FALSE(QFile::exists(QDir(tmp_.path()).filePath(QStringLiteral("VELTA.db"))))
        << "a failed open creates no files";
}

TEST_F(Login, CreateRefusesADirectoryWithADatabase)
{
    EXPECT_THROW(erpdb::create(dir_, {QStringLiteral("outro"), QStringLiteral("x"), QStringLiteral("y")}), db::Error);
    EXPECT_EQ(openError(dir_, QStringLiteral("VELTA"), QStringLiteral("s3nha")), QStringLiteral("<opened>"))
        << "the database is untouched";
}

TEST_F(Login, CreateLeavesNothingBehindOnFailure)
{
    const QString other = tmp_.filePath(QStringLiteral("falha"));
    EXPECT_THROW(erpdb::create(other, {QStringLiteral("velta"), QStringLiteral("x"), QStringLiteral("y")},
                               [](sqlite3* db) { erpdb::execScript(db, "INSERT INTO VELTA_FIN.NADA VALUES (1)"); }),
                 db::Error);
    EXPECT_FALSE(erpdb::holdsDatabase(other));
}

// ------------------------------------------------------------ both homes

// The first column of every row of an Oracle statement, through the driver.
QStringList column(db::Connection& c, const QString& sql)
{
    auto cursor = c.execute(sql, {});
    QStringList values;
    std::vector<db::Variant> row;
    while (cursor->fetch(row))
        values << row.at(0).toString();
    return values;
}

// The error an Oracle statement raises through the driver, executed and
// read to its end.
db::Error errorOf(db::Connection& c, const QString& sql)
{
    try {
        auto cursor = c.execute(sql, {});
        std::vector<db::Variant> row;
        while (cursor && cursor->fetch(row)) {
        }
    } catch (const db::Error& e) {
        return e;
    }
    return db::Error(QStringLiteral("<no error>"));
}

QString flippedCase(const QString& s)
{
    return s.toUpper() == s ? s.toLower() : s.toUpper();
}

// SET ROLE's role and password reach SQLite as bound values, never in the
// text of a statement (which SQLite's tracing, a log or a cache could show):
// a quote in the password is one character like any other, and a text
// written to break out of a literal is only a wrong password.
TEST_F(Login, SetRoleBindsThePasswordAndNeverWritesItIntoTheStatement)
{
    const QString dir = tmp_.filePath(QStringLiteral("aspas"));
    erpdb::create(dir, {QStringLiteral("velta"), QStringLiteral("s3nha"), QStringLiteral("pa'pel"), erpdb::HashCost::Demo});
    erpdb::Handle raw(erpdb::open(dir, QStringLiteral("VELTA"), QStringLiteral("s3nha")));
    QStringList texts;
    sqlite3_trace_v2(
        raw.get(), SQLITE_TRACE_STMT,
        [](unsigned, void* seen, void*, void* sql) {
            static_cast<QStringList*>(seen)->append(QString::fromUtf8(static_cast<const char*>(sql)));
            return 0;
        },
        &texts);
    db::sqlite::SqliteConnection c(raw.get(), false);
    struct Row {
        const char* password;
        int code;   // 0: the role is set
    };
    const Row rows[] = {
        {"pa'pel", 0},
        {"pa''pel", 1979},      // the quote doubled as in a literal
        {"pa'pel'", 1979},
        {"');--", 1979},
        {"'||'", 1979},
        {"');", 1979},          // the statement's last ';' is dropped: the password is "')"
        {"'); --", 988},        // no blanks in a password
    };
    for (const Row& r : rows) {
        const QString setRole = QStringLiteral("SET ROLE VELTA_USER IDENTIFIED BY ") + QString::fromUtf8(r.password);
        SCOPED_TRACE(r.password);
        if (r.code == 0)
            EXPECT_NO_THROW(c.execute(setRole, {}));
        else
            EXPECT_EQ(errorOf(c, setRole).oracleCode(), r.code);
    }
    sqlite3_trace_v2(raw.get(), 0, nullptr, nullptr);
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : std::as_const(texts)) {
        EXPECT_FALSE(text.contains(QLatin1Char('\'')) && text.contains(QLatin1String("ORA_SET_ROLE"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("pa'"))) << text.toStdString();   // nor doubled in a literal
    }
}

class LoginOnEachHome : public ::testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        home_ = std::make_unique<TestHome>(GetParam(), TestHome::Options{TestHome::Holds::DemoData, 60, QDate::currentDate(), true});
    }

    std::unique_ptr<db::Connection> open(const QString& user, const QString& password)
    {
        return erpdb::openConnection(home_->address(), user, password);
    }
    std::unique_ptr<db::Connection> admin() { return open(QStringLiteral("VELTA"), home_->accounts().adminPassword); }
    QString setRole(const QString& password) const
    {
        return QStringLiteral("SET ROLE VELTA_USER IDENTIFIED BY ") + password;
    }

    std::unique_ptr<TestHome> home_;
};

TEST_P(LoginOnEachHome, RightAccountOpensWhateverTheCaseOfItsName)
{
    for (const char* user : {"VELTA", "velta"}) {
        auto c = open(QLatin1String(user), home_->accounts().adminPassword);
        EXPECT_EQ(column(*c, QStringLiteral("SELECT USER FROM DUAL")), QStringList{QStringLiteral("VELTA")}) << user;
    }
}

TEST_P(LoginOnEachHome, Refusals)
{
    struct Row {
        const char* why;
        const char* user;
        QString password;
    };
    const Row rows[] = {
        {"wrong password", "VELTA", QStringLiteral("errada")},
        {"passwords are case-sensitive", "VELTA", flippedCase(home_->accounts().adminPassword)},
        {"unknown user", "NINGUEM", home_->accounts().adminPassword},
        {"empty password", "VELTA", QString()},
    };
    for (const Row& r : rows) {
        try {
            open(QLatin1String(r.user), r.password);
            ADD_FAILURE() << r.why << ": opened";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), kDenied) << r.why;
        }
    }
}

// Where nothing answers: the embedded home names a folder without a
// database; a server that cannot be reached is given up within seconds.
TEST_P(LoginOnEachHome, NothingThere)
{
    QTemporaryDir empty;
    const QString address = GetParam() == Home::Embedded
        ? empty.path()
        : QStringLiteral("postgresql:///velta?host=%1").arg(empty.filePath(QStringLiteral("sem-servidor")));
    QElapsedTimer clock;
    clock.start();
    try {
        erpdb::openConnection(address, QStringLiteral("VELTA"), home_->accounts().adminPassword);
        ADD_FAILURE() << "opened";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.oracleCode(), GetParam() == Home::Embedded ? 12154 : 12541) << e.message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST_P(LoginOnEachHome, SetRoleChecksTheRolesPassword)
{
    auto c = admin();
    EXPECT_NO_THROW(c->execute(setRole(home_->accounts().rolePassword), {}));
    const db::Error wrong = errorOf(*c, setRole(QStringLiteral("ERRADA")));
    EXPECT_EQ(wrong.oracleCode(), 1979);
    EXPECT_EQ(wrong.message(), QStringLiteral("ORA-01979: senha ausente ou inválida para a atribuição 'VELTA_USER'"));
}

// The restricted login has no rights of its own; with its role it reads the
// rows of its companies only, the same as the administrator counts for them
// with the rights it holds from logon on.
TEST_P(LoginOnEachHome, RestrictedLoginReadsItsCompaniesOnlyOnceItsRoleIsSet)
{
    auto a = admin();
    const QString itsCompanies = QStringLiteral("(SELECT CODIGO_EMPRESA FROM VELTA.EMPRESA_USUARIO WHERE USUARIO = 'FINANCEIRO')");
    const QStringList itsTitles = column(*a, QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR WHERE CODIGO_EMPRESA IN ") + itsCompanies);
    const QStringList every = column(*a, QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR"));
    ASSERT_NE(itsTitles, every) << "the demo data limits nothing";

    auto r = open(QLatin1String(erpdb::kRestrictedUser), home_->restrictedPassword());
    EXPECT_EQ(errorOf(*r, QStringLiteral("SELECT MAX(VALOR) FROM VELTA_FIN.TITULO_PAGAR")).oracleCode(), 1031)
        << "no rights before the role";
    EXPECT_EQ(errorOf(*r, setRole(QStringLiteral("ERRADA"))).oracleCode(), 1979);
    r->execute(setRole(home_->accounts().rolePassword), {});
    EXPECT_EQ(column(*r, QStringLiteral("SELECT CODIGO_EMPRESA FROM VELTA.EMPRESAS_PERMITIDAS ORDER BY 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(column(*r, QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR")), itsTitles);
    EXPECT_EQ(errorOf(*r, QStringLiteral("DELETE VELTA_FIN.BANCO")).oracleCode(), 1031) << "read only";
}

// SET ROLE gives a login the role's rights and takes none of its own: the
// administrator still writes what it may write from logon on, the
// restricted login only what the role may.
TEST_P(LoginOnEachHome, SetRoleLeavesTheAdministratorItsOwnRights)
{
    const QString write = QStringLiteral("UPDATE VELTA_FIN.BANCO SET NOME = NOME WHERE 1 = 0");
    auto a = admin();
    EXPECT_EQ(errorOf(*a, write).oracleCode(), 0) << "before the role";
    a->execute(setRole(home_->accounts().rolePassword), {});
    EXPECT_EQ(errorOf(*a, write).oracleCode(), 0) << "with the role";
    EXPECT_EQ(errorOf(*a, QStringLiteral("INSERT INTO VELTA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA)"
                                         " SELECT 'FINANCEIRO', 10 FROM DUAL WHERE 1 = 0")).oracleCode(), 0);
    auto r = open(QLatin1String(erpdb::kRestrictedUser), home_->restrictedPassword());
    r->execute(setRole(home_->accounts().rolePassword), {});
    EXPECT_EQ(errorOf(*r, write).oracleCode(), 1031);
}

// Two sessions fill key list 1 at the same time; each reads back only its
// own rows, through the driver, as the report does.
TEST_P(LoginOnEachHome, KeyListsArePrivateToTheirConnection)
{
    auto first = admin();
    auto second = admin();
    for (auto* c : {first.get(), second.get()})
        c->execute(setRole(home_->accounts().rolePassword), {});
    const QString insert = QStringLiteral("INSERT INTO VELTA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )");
    auto add = [&](db::Connection& c, int value) {
        c.execute(insert, {{QStringLiteral("CHAVE"), db::ParamType::Integer, db::Variant::fromInt32(1)},
                           {QStringLiteral("DADOS"), db::ParamType::Text, db::Variant::fromString(QString::number(value))}});
    };
    add(*first, 10);
    add(*second, 20);
    add(*first, 11);
    add(*second, 21);

    auto read = [](db::Connection& c) {
        auto cursor = c.execute(QStringLiteral("SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"), {});
        QStringList values;
        std::vector<db::Variant> row;
        while (cursor->fetch(row))
            values << QString::number(row.at(0).toDouble());
        return values.join(QLatin1Char(','));
    };
    EXPECT_EQ(read(*first), QStringLiteral("10,11"));
    EXPECT_EQ(read(*second), QStringLiteral("20,21"));

    first->execute(QStringLiteral("DELETE VELTA.CLAUSULA_IN WHERE CHAVE = :Chave"),
                   {{QStringLiteral("Chave"), db::ParamType::Integer, db::Variant::fromInt32(1)}});
    EXPECT_EQ(read(*first), QString());
    EXPECT_EQ(read(*second), QStringLiteral("20,21")) << "one session's delete leaves the other's rows";
}

INSTANTIATE_TEST_SUITE_P(BothHomes, LoginOnEachHome, ::testing::ValuesIn(testsupport::everyHome()), HomeName());

// Only on the server can a login set the role natively, without its
// password (PostgreSQL roles have none): the role's rows stay closed to it.
TEST(LoginOnTheServer, ARoleSetWithoutItsPasswordReadsNoRow)
{
    const TestHome home(Home::Server, {TestHome::Holds::DemoData, 30, QDate::currentDate(), true});
    auto r = erpdb::openConnection(home.address(), QLatin1String(erpdb::kRestrictedUser), home.restrictedPassword());
    db::postgres::executeNative(*r, QStringLiteral("SET ROLE velta_user"));
    EXPECT_EQ(column(*r, QStringLiteral("SELECT COUNT(*) FROM VELTA_FIN.TITULO_PAGAR")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(errorOf(*r, QStringLiteral("INSERT INTO VELTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)")).oracleCode(), 0)
        << "the session's own key lists stay writable";
    EXPECT_NE(errorOf(*r, QStringLiteral("DELETE VELTA.EMPRESA_USUARIO")).oracleCode(), 0);
}

} // namespace
