// velta-db create --server: the ERP's database on a PostgreSQL server, made
// whole or not at all, its accounts written owner-only and never shown.

#include "platform/db/Error.h"
#include "platform/erpdb/server/PgLink.h"

#include "tests/support/TestHome.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace {

using erpdb::server::PgLink;

// The cluster's logins are shared by every test database: the restricted
// login's password is the one every test of the cluster uses.
using testsupport::clusterPassword;

// Each test works on a database of its own: SetUp builds it, create() runs the tool against it as
// a separate process, and the checks then look at the result through PgLink sessions. The database
// is private to a test but the logins are not, since PostgreSQL keeps roles for the whole cluster;
// that is why admin() derives its name from the database's.
class ServerCreate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An exception from the constructor becomes a fatal failure with its own text. After a
        // fatal failure in SetUp the test body is skipped, so no test goes on with an empty
        // address.
        try {
            database_ = std::make_unique<testsupport::ServerDatabase>();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        server_ = database_->cluster();
        name_ = database_->name();
        address_ = database_->superuserUri();
    }
    // Also runs when SetUp failed; resetting an empty pointer does nothing.
    void TearDown() override { database_.reset(); }

    // The tool, with the superuser's password where libpq looks for it and
    // an admin of this test's own; the role's password is made by the tool.
    testsupport::ToolRun create(const QStringList& more = {})
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PGPASSWORD"), server_.password);
        env.insert(QStringLiteral("VELTA_USER"), admin());
        env.insert(QStringLiteral("VELTA_RESTRICTED_PASSWORD"), clusterPassword(server_, "restricted"));
        // What a test passes in `more` comes after the options, so create({folder}) runs `create
        // --server ADDRESS --titles 40 FOLDER`, and the folder is where the tests then look for
        // velta.ini.
        return testsupport::runTool(QStringLiteral(VELTA_DB_EXE),
                                    QStringList{QStringLiteral("create"), QStringLiteral("--server"), address_,
                                                QStringLiteral("--titles"), QStringLiteral("40")} + more,
                                    config_.path(), env);
    }
    // Takes up to eight characters from index 8 of the database's name: `abcdefgh12ab34cd` would
    // give ADM_12AB34CD. The part from index 8 on must differ between databases; a name of eight
    // characters or fewer would leave a bare ADM_, the same login for every such test.
    QString admin() const { return QStringLiteral("ADM_") + name_.mid(8, 8).toUpper(); }
    // Each call opens a new link with the superuser's address, so a check sees what the tool
    // committed and not the state of an older session.
    PgLink owner() { return PgLink(address_, server_.password); }

    std::unique_ptr<testsupport::ServerDatabase> database_;
    testsupport::ServerLogin server_;
    QString name_;
    QString address_;
    QTemporaryDir config_;
};

TEST_F(ServerCreate, MakesTheDatabaseAndKeepsTheAccountsToTheirOwner)
{
    QTemporaryDir settingsDir;
    const testsupport::ToolRun run = create({settingsDir.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString file = settingsDir.filePath(QStringLiteral("velta.ini"));
    // The word `struct` is needed: stat is also the name of the function, which hides the type.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask keeps the nine permission bits and drops the file type: a regular file's 0100600
    // becomes 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    EXPECT_EQ(ini.value(QStringLiteral("server")).toString(), address_);
    EXPECT_EQ(ini.value(QStringLiteral("user")).toString(), admin());
    const QString password = ini.value(QStringLiteral("password")).toString();
    const QString rolePassword = ini.value(QStringLiteral("role_password")).toString();
    // Must not be empty before the output is searched: every string contains the empty one, so the
    // check below would fail for the wrong reason.
    ASSERT_FALSE(password.isEmpty());
    EXPECT_EQ(rolePassword.size(), 29);
    EXPECT_FALSE((run.out + run.err).contains(password));
    EXPECT_FALSE((run.out + run.err).contains(rolePassword));

    PgLink db = owner();
    // The 40 is the --titles value that create() passes; scalar() is compared as text.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM velta_fin.titulo_pagar")), QStringLiteral("40"));
    // Looks for the password in clear in the hash column; a row that matched would mean it had
    // been stored unhashed.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM velta.papel_banco WHERE senha_hash = $1"), {rolePassword}),
              QStringLiteral("0"))
        << "the role's password is kept as a hash";
    // The admin logs on with the written password.
    EXPECT_NO_THROW(PgLink(address_, password, admin().toLower()));
}

TEST_F(ServerCreate, RefusesADatabaseThatHoldsTheObjectsAndLeavesItAsItWas)
{
    // Two folders, because the first run leaves a velta.ini in its own: with a shared folder the
    // last check would find that file.
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_EQ(create({first.path()}).exitCode, 0);
    const auto before = owner().scalar(QStringLiteral("SELECT count(*) FROM velta_fin.titulo_pagar"));
    const testsupport::ToolRun again = create({second.path()});
    EXPECT_EQ(again.exitCode, 1);
    // Exit code 1 alone would also fit a lost connection or a failed statement; the words pin down
    // the reason for the refusal.
    EXPECT_TRUE(again.err.contains(QStringLiteral("já contém os objetos do ERP"))) << again.err.toStdString();
    EXPECT_EQ(owner().scalar(QStringLiteral("SELECT count(*) FROM velta_fin.titulo_pagar")), before);
    EXPECT_FALSE(QFile::exists(second.filePath(QStringLiteral("velta.ini")))) << "no settings for a database not made";
}

TEST_F(ServerCreate, AFailureLeavesNothingHalfMade)
{
    // A schema of the ERP's in the way: the creation fails part way.
    owner().exec(QStringLiteral("CREATE SCHEMA velta_mat"));
    const testsupport::ToolRun run = create();
    EXPECT_EQ(run.exitCode, 1);
    // velta_mat is not in the list because the test made it itself. The other schemas must be
    // gone, whether they were to come before or after the one in the way.
    EXPECT_EQ(owner().scalar(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname IN"
                                            " ('velta', 'velta_fin', 'velta_fis', 'velta_ven', 'velta_ora')")),
              QStringLiteral("0"));
    // The role is looked up in lower case, the form in which the other tests log on. The
    // comparison is case-sensitive, so the upper-case name would count 0 even with the login left
    // behind.
    EXPECT_EQ(owner().scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = $1"), {admin().toLower()}),
              QStringLiteral("0"))
        << "nor a login";
}

// Creations of other databases of the cluster at the same moment make or
// change the same logins (the cluster's, not a database's): every one of
// them ends well, and the logins work on each database.
TEST_F(ServerCreate, CreationsAtOnceOnOneClusterAllSucceed)
{
    struct Target {
        QString name;
        QString address;
    };
    const testsupport::ServerDatabase second;
    const testsupport::ServerDatabase third;
    std::vector<Target> targets{{name_, address_}};
    for (const testsupport::ServerDatabase* more : {&second, &third})
        targets.push_back({more->name(), more->superuserUri()});
    // Starts from the whole system environment because setProcessEnvironment() replaces the
    // child's environment and does not add to it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Taken out so that values set on the machine running the tests do not reach the tool.
    for (const char* name : {"VELTA_SETTINGS", "VELTA_SERVER"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    env.insert(QStringLiteral("PGPASSWORD"), server_.password);
    env.insert(QStringLiteral("VELTA_USER"), admin());
    // Given passwords: nothing is written down, and each creation sets the
    // same ones, as a deployment's scripted creations would.
    env.insert(QStringLiteral("VELTA_PASSWORD"), clusterPassword(server_, name_.toLatin1().constData()));
    env.insert(QStringLiteral("VELTA_ROLE_PASSWORD"), clusterPassword(server_, "role"));
    env.insert(QStringLiteral("VELTA_RESTRICTED_PASSWORD"), clusterPassword(server_, "restricted"));
    // Declared after the extra databases and so destroyed before them: if an assertion ends the
    // test early, QProcess's destructor kills what still runs while those database objects still
    // exist.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const Target& t : targets) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        // start() does not wait for the program to end, so the three creations overlap. Waiting
        // inside this loop would run them one after another and never put them in competition for
        // the logins.
        p->start(QStringLiteral(VELTA_DB_EXE), {QStringLiteral("create"), QStringLiteral("--server"), t.address,
                                                 QStringLiteral("--titles"), QStringLiteral("5")});
        runs.push_back(std::move(p));
    }
    // runs[i] belongs to targets[i], which gives the messages their database name. Each wait
    // allows 300000 ms, five minutes, and the other processes go on meanwhile.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        QProcess& p = *runs[i];
        ASSERT_TRUE(p.waitForFinished(300000)) << targets[i].name.toStdString();
        // An exit code means something only after a normal exit, hence both checks.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << targets[i].name.toStdString() << ": " << p.readAllStandardError().toStdString();
    }
    // Begins only when every creation has ended: the last to finish may have changed a shared
    // login, and the passwords must still open the databases finished earlier.
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name.toStdString());
        PgLink login(t.address, env.value(QStringLiteral("VELTA_PASSWORD")), admin().toLower());
        EXPECT_EQ(login.scalar(QStringLiteral("SELECT count(*) FROM velta_fin.titulo_pagar")), QStringLiteral("5"));
        EXPECT_NO_THROW(PgLink(t.address, clusterPassword(server_, "restricted"), QStringLiteral("financeiro")));
    }
}

TEST_F(ServerCreate, AnUnreachableServerIsNamedWithinSeconds)
{
    // Serves twice: as the settings folder, and as the parent of a socket folder that is never
    // made. libpq takes a host that starts with a slash as a Unix socket directory, so the
    // connection fails locally and waits for no network.
    QTemporaryDir nowhere;
    QProcessEnvironment env;
    env.insert(QStringLiteral("VELTA_RESTRICTED_PASSWORD"), clusterPassword(server_, "restricted"));
    const testsupport::ToolRun run = testsupport::runTool(
        QStringLiteral(VELTA_DB_EXE),
        {QStringLiteral("create"), QStringLiteral("--server"),
         QStringLiteral("postgresql:///velta?host=%1").arg(nowhere.filePath(QStringLiteral("nada"))), nowhere.path()},
        config_.path(), env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Não foi possível conectar ao servidor PostgreSQL"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere.filePath(QStringLiteral("velta.ini")))) << "no settings for a database not made";
}

} // namespace
