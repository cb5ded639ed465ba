// velta-db as a user runs it: exit codes, output and what stays in the database.
// What velta-db sql does on either home is in VeltaDbSqlTest.cpp.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// What one run leaves behind. run() gives -1 for a crash, which cannot be mistaken for the codes
// 0, 1 and 2 the tests expect.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// One embedded database of 60 titles serves the whole suite. SetUpTestSuite has the tool make it,
// and the tests start the tool again through run() or sql(), a new process each time, so whatever
// a later call reads had been written to disk. A test that changes data has to restore it.
class VeltaDbTool : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must come before the first run(), which takes its configuration folder from tmp_.
        tmp_ = new QTemporaryDir;
        // Only a path so far; the folder is left for the tool to make.
        dir_ = tmp_->filePath(QStringLiteral("db"));
        const ToolRun created = run({QStringLiteral("create"), QStringLiteral("--titles"), QStringLiteral("60"), dir_});
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
        // Both streams are kept because the tests that look for passwords in them run later, once
        // velta.ini can tell what the passwords are.
        createdOut_ = created.out + created.err;
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder, with the database and all that the
        // tests put beside it.
        delete tmp_;
        tmp_ = nullptr;
    }

    // Runs velta-db with no account in the environment: the settings file
    // written beside the database is the only source.
    // `extraEnv` adds variables; `umaskBits` >= 0 runs the tool under that umask.
    static ToolRun run(const QStringList& args, const QMap<QString, QString>& extraEnv = {}, int umaskBits = -1)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"VELTA_SETTINGS", "VELTA_SERVER", "VELTA_USER", "VELTA_PASSWORD", "VELTA_ROLE_PASSWORD",
                                 "VELTA_RESTRICTED_PASSWORD"})
            env.remove(QString::fromLatin1(name));
        // Points the configuration folder into the temporary one, so settings of the person
        // running the tests are not picked up.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp_->filePath(QStringLiteral("config")));
        // Applied after the removals, so a test can bring back a variable taken out above, as the
        // ones with VELTA_SETTINGS and VELTA_ROLE_PASSWORD do.
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        // The modifier runs in the child between fork and exec, so the umask of the test program
        // stays as it was. Zero is a real umask, which is why -1 stands for leaving it alone.
        if (umaskBits >= 0)
            p.setChildProcessModifier([umaskBits] { ::umask(static_cast<mode_t>(umaskBits)); });
        p.start(QStringLiteral(VELTA_DB_EXE), args);
        p.waitForFinished(120000);
        // After a crash exitCode() has no meaning, so -1 takes its place.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    static ToolRun sql(const QString& statement, const QStringList& params = {})
    {
        QStringList args{QStringLiteral("sql"), dir_, statement};
        for (const QString& p : params)
            args << QStringLiteral("--param") << p;
        return run(args);
    }

    // Null outside the suite's lifetime; run() and the tests use it only between SetUpTestSuite
    // and TearDownTestSuite.
    static QTemporaryDir* tmp_;
    static QString dir_;
    static QString createdOut_;
};

QTemporaryDir* VeltaDbTool::tmp_ = nullptr;
QString VeltaDbTool::dir_;
QString VeltaDbTool::createdOut_;

TEST_F(VeltaDbTool, CreateWritesTheAccountsOwnerOnlyAndNeverShowsThem)
{
    const QString ini = QDir(dir_).filePath(QStringLiteral("velta.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Qt gives each class of user a hexadecimal digit, the last two being group and others. Read
    // and write for the owner is 0x6600, which the mask turns into 0; read for the group, 0x0040,
    // would remain.
    EXPECT_EQ(QFile::permissions(ini).toInt() & 0x0077, 0);
    // The value must be capitals and digits right up to the line's end, so a password with any
    // other character finds no match.
    const QRegularExpression rolePassword(QStringLiteral("role_password=([A-Z0-9]+)\\n"));
    const auto m = rolePassword.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(m.captured(1).size(), 29);
    EXPECT_FALSE(createdOut_.contains(m.captured(1)));
}

TEST_F(VeltaDbTool, CreateWritesTheRestrictedLoginOwnerOnlyAndNeverShowsIt)
{
    QFile f(QDir(dir_).filePath(QStringLiteral("velta.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    // The line break belongs to the text sought: a longer name that merely begins with FINANCEIRO
    // would not pass.
    EXPECT_TRUE(ini.contains(QStringLiteral("restricted_user=FINANCEIRO\n"))) << ini.toStdString();
    const auto m = QRegularExpression(QStringLiteral("restricted_password=([A-Z0-9]+)\n")).match(ini);
    ASSERT_TRUE(m.hasMatch()) << ini.toStdString();
    EXPECT_EQ(m.captured(1).size(), 20);
    EXPECT_FALSE(createdOut_.contains(m.captured(1)));
    // What the login sees: VeltaDbSqlTest.cpp, on both homes.
}

// The command the README gives for switching the reports to the payee.
TEST_F(VeltaDbTool, SwitchesPayeeModeOnAsDocumented)
{
    // The function's name ends in FAVORECID, the parameter's in the statement below in FAVORECIDO.
    // They are two different names, and each has to keep its spelling.
    const QString mode = QStringLiteral("SELECT VELTA.VISUALIZA_FORNECEDOR_FAVORECID MODO FROM DUAL");
    // Expects the mode off at the start, which holds as long as no other test leaves it on.
    EXPECT_EQ(sql(mode).out, QStringLiteral("MODO:FLOAT\n0\n"));
    const ToolRun on = sql(QStringLiteral("UPDATE VELTA.PARAMETRO_SISTEMA SET VALOR = '1' WHERE NOME_PARAMETRO = "
                                          "'VISUALIZA_FORNECEDOR_FAVORECIDO'"));
    EXPECT_EQ(on.exitCode, 0) << on.err.toStdString();
    EXPECT_EQ(sql(mode).out, QStringLiteral("MODO:FLOAT\n1\n"));
    // Turns the mode off again for the rest of the suite; the read that follows shows that this
    // worked.
    sql(QStringLiteral("UPDATE VELTA.PARAMETRO_SISTEMA SET VALOR = '0' WHERE NOME_PARAMETRO = 'VISUALIZA_FORNECEDOR_FAVORECIDO'"));
    EXPECT_EQ(sql(mode).out, QStringLiteral("MODO:FLOAT\n0\n"));
}

TEST_F(VeltaDbTool, CreateRefusesADirectoryWithADatabase)
{
    // Uses the suite's own database, so a creation that went ahead here would also harm the tests
    // that run after it.
    const ToolRun again = run({QStringLiteral("create"), dir_});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("já contém um banco de dados"))) << again.err.toStdString();
}

// Help and version answer on standard output; a mistake in the command line
// ends with exit code 2 and the tool's words on standard error.
TEST_F(VeltaDbTool, AnswersItsOptionsAndNamesMistakes)
{
    struct Case {
        const char* why;
        QStringList arguments;
        int exitCode;
        QString out; // expected start of standard output
        QString err; // expected start of standard error
    };
    // Handed to the faulty create commands as their folder. The check after the loop shows that a
    // mistake is found before anything is made on disk.
    const QString sample = tmp_->filePath(QStringLiteral("nunca-criada"));
    // Mistakes in the command line end with 2, while work that fails ends with 1 elsewhere in
    // these tests. Options are tried as `--titles x` and `--titles=x`; in `--param=B=7` only the
    // first equals sign ends the option's name, so B is bound to 7 and the query prints 7.
    const Case cases[] = {
        {"help", {QStringLiteral("--help")}, 0, QStringLiteral("uso:\n  velta-db create"), QString()},
        {"version", {QStringLiteral("--version")}, 0, QStringLiteral("velta-db "), QString()},
        {"a command's help", {QStringLiteral("sql"), QStringLiteral("-h")}, 0, QStringLiteral("uso:\n"), QString()},
        {"no command", {}, 2, QString(), QStringLiteral("uso:\n")},
        {"unknown command", {QStringLiteral("apaga")}, 2, QString(), QStringLiteral("uso:\n")},
        {"unknown option", {QStringLiteral("create"), QStringLiteral("--linhas"), QStringLiteral("5"), sample}, 2,
         QString(), QStringLiteral("velta-db: argumento inesperado: --linhas\n")},
        {"titles not a number", {QStringLiteral("create"), QStringLiteral("--titles=x"), sample}, 2, QString(),
         QStringLiteral("velta-db: --titles espera um número inteiro não negativo\n")},
        {"titles without value", {QStringLiteral("create"), sample, QStringLiteral("--titles")}, 2, QString(),
         QStringLiteral("velta-db: --titles precisa de um valor\n")},
        {"two folders", {QStringLiteral("create"), sample, QStringLiteral("outra")}, 2, QString(),
         QStringLiteral("velta-db: argumento inesperado: outra\n")},
        {"statement missing", {QStringLiteral("sql"), dir_}, 2, QString(), QStringLiteral("uso: velta-db sql DIR")},
        {"parameter without a name",
         {QStringLiteral("sql"), dir_, QStringLiteral("SELECT 1 FROM DUAL"), QStringLiteral("--param"), QStringLiteral("=1")},
         2, QString(), QStringLiteral("argumento inesperado: --param =1\n")},
        {"parameter in the --opt=value form",
         {QStringLiteral("sql"), dir_, QStringLiteral("SELECT :B X FROM DUAL"), QStringLiteral("--param=B=7")}, 0,
         QStringLiteral("X:TEXT\n7\n"), QString()},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.why << ": " << r.err.toStdString();
        // An empty expectation means the stream says nothing.
        EXPECT_TRUE(c.out.isEmpty() ? r.out.isEmpty() : r.out.startsWith(c.out)) << c.why << ": " << r.out.toStdString();
        // This also keeps the streams apart: help that was asked for leaves standard error empty,
        // and a usage text caused by a mistake leaves standard output empty.
        EXPECT_TRUE(c.err.isEmpty() ? r.err.isEmpty() : r.err.startsWith(c.err)) << c.why << ": " << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(sample));
}

// Gives the permission bits with setuid, setgid and sticky, without the file type: a folder's
// 040700 becomes 0700. A path that cannot be read gives -1, which equals no expected mode.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The finance data and the account hashes are the owner's alone, whatever
// the umask; a folder already open to others is used but named in a warning.
TEST_F(VeltaDbTool, CreateKeepsTheDatabaseToItsOwnerUnderAnyUmask)
{
    // The parent folder `solto` does not exist either, so the tool has to make both levels.
    const QString fresh = tmp_->filePath(QStringLiteral("solto/novo"));
    const QString shared = tmp_->filePath(QStringLiteral("compartilhada"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // Adds up to 0705: everything for the owner, nothing for the group, read and enter for others.
    // It is set explicitly because the mode mkpath() leaves depends on the umask of the test run.
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
    struct Case {
        QString dir;
        int folderMode;
        bool warned;
    };
    // The new folder has to come out as 0700 without a warning. The existing one keeps its 0705,
    // neither tightened nor refused, and the warning is expected.
    for (const Case& c : {Case{fresh, 0700, false}, Case{shared, 0705, true}}) {
        SCOPED_TRACE(c.dir.toStdString());
        // The closing 0 is the umask, under which the system takes no bits away: a file opened
        // with 0666 would stay 0666. The narrow modes checked below must therefore come from the
        // tool.
        const ToolRun created = run({QStringLiteral("create"), QStringLiteral("--titles"), QStringLiteral("3"), c.dir},
                                    {}, 0);
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
        EXPECT_EQ(modeOf(c.dir), c.folderMode);
        EXPECT_EQ(created.err.contains(QStringLiteral("aviso: outros usuários têm acesso à pasta")), c.warned)
            << created.err.toStdString();
        const QStringList files = QDir(c.dir).entryList(QDir::Files);
        // Besides fixing the number of database files, this makes sure the loop below has
        // something to check.
        EXPECT_EQ(files.filter(QStringLiteral(".db")).size(), 5) << files.join(' ').toStdString();
        // Covers velta.ini as well as the database files, and in the folder open to others too,
        // where the files' own modes are what keeps them closed.
        for (const QString& f : files)
            EXPECT_EQ(modeOf(QDir(c.dir).filePath(f)), 0600) << f.toStdString();
    }
}

// Without the settings file the tool has no account: it says which file is
// missing instead of reporting a wrong password.
TEST_F(VeltaDbTool, AMissingSettingsFileIsNamed)
{
    // Nothing makes this file. The velta.ini beside the database is still there and valid, so the
    // failure also shows that the tool does not quietly fall back on it once VELTA_SETTINGS names
    // another.
    const QString missing = tmp_->filePath(QStringLiteral("nenhum.ini"));
    const ToolRun r = run({QStringLiteral("sql"), dir_, QStringLiteral("SELECT 1 FROM DUAL")},
                          {{QStringLiteral("VELTA_SETTINGS"), missing}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();
    // ORA-01017 is Oracle's code for a wrong user name or password.
    EXPECT_FALSE(r.err.contains(QStringLiteral("ORA-01017"))) << r.err.toStdString();
}

// SET ROLE takes its password in the statement text: only a plain word may
// go there, as the library requires.
TEST_F(VeltaDbTool, ARolePasswordThatIsNoPlainWordIsRefused)
{
    // Each value would change the statement's shape if pasted in: words after a space, quotes, a
    // semicolon that ends it, two hyphens that start a comment.
    for (const QString& password : {QStringLiteral("X IDENTIFIED BY Y"), QStringLiteral("\"ABC\""),
                                    QStringLiteral("ABC;DEF"), QStringLiteral("ABC--")}) {
        // The role password in velta.ini is valid, so a refusal here also shows that the
        // environment variable is used ahead of the file.
        const ToolRun r = run({QStringLiteral("sql"), dir_, QStringLiteral("SELECT 1 FROM DUAL")},
                              {{QStringLiteral("VELTA_ROLE_PASSWORD"), password}});
        EXPECT_EQ(r.exitCode, 1) << password.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("A senha da atribuição VELTA_USER configurada não é válida")))
            << password.toStdString() << ": " << r.err.toStdString();
    }
}

} // namespace
