// Failures of the command-line tools say what failed and never end in exit 0:
// a full standard output, a full disk, a picture that cannot be kept, a
// mistyped option, a missing settings file, two creations of one folder.

#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testsupport::ToolRun;

class ToolFailures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tmp_ = new QTemporaryDir;
        db_ = tmp_->filePath(QStringLiteral("db"));
        const ToolRun created = run(QStringLiteral(VELTA_DB_EXE), {"create", "--titles", "300", db_});
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete tmp_;
        tmp_ = nullptr;
    }

    // Runs `program` as a user would (tests run offscreen); `stdoutFile`
    // takes its standard output when given.
    static ToolRun run(const QString& program, const QStringList& args, const QString& stdoutFile = {})
    {
        return testsupport::runTool(program, args, tmp_->filePath(QStringLiteral("config")), {}, stdoutFile);
    }

    static QStringList report(const QStringList& more)
    {
        return QStringList{"--db", db_, "--de", "01/01/2000", "--ate", "31/12/2099", "--situacao", "todos"} + more;
    }

    // A mount namespace with a small tmpfs at `mountPoint`: root only.
    static bool canMountTmpfs()
    {
        if (::geteuid() != 0)
            return false;
        QProcess p;
        p.start(QStringLiteral("unshare"), {"-m", "sh", "-c", "mount -t tmpfs tmpfs /mnt"});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Runs `command` in its own mount namespace on a tmpfs of `kilobytes`
    // at `mountPoint`, then lists what stayed there on standard output.
    static ToolRun onSmallDisk(const QString& mountPoint, int kilobytes, const QStringList& command)
    {
        const QString script = QStringLiteral(
            "mount -t tmpfs -o size=%1k tmpfs \"$0\" || exit 99; \"$@\"; rc=$?; echo \"LEFT:$(ls -A \"$0\")\"; exit $rc")
                                   .arg(kilobytes);
        return run(QStringLiteral("unshare"), QStringList{"-m", "sh", "-c", script, mountPoint} + command);
    }

    static QTemporaryDir* tmp_;
    static QString db_;
};

QTemporaryDir* ToolFailures::tmp_ = nullptr;
QString ToolFailures::db_;

TEST_F(ToolFailures, EachFailureIsNamedAndExitsNonZero)
{
    // A database without its settings file beside it.
    const QString bare = tmp_->filePath(QStringLiteral("sem-configuracao"));
    QDir().mkpath(bare);
    for (const QString& file : QDir(db_).entryList({QStringLiteral("*.db")}, QDir::Files))
        QFile::copy(QDir(db_).filePath(file), QDir(bare).filePath(file));

    struct Case {
        const char* why;
        QString program;
        QStringList args;
        QString stdoutFile;
        int exitCode;
        const char* words;
    };
    const QString report = QStringLiteral(VELTA_REPORT_EXE);
    const QString veltaDb = QStringLiteral(VELTA_DB_EXE);
    const Case cases[] = {
        {"screenshot into a missing folder", QStringLiteral(VELTA_HOST_EXE),
         {"--db", db_, "--screenshot", tmp_->filePath(QStringLiteral("falta/tela.png"))}, {}, 1, "não existe"},
        {"sql rows into a full standard output", veltaDb, {"sql", db_, "SELECT NOME FROM VELTA_FIN.BANCO"},
         QStringLiteral("/dev/full"), 1, "sem espaço"},
        {"csv rows into a full standard output", report, ToolFailures::report({"--formato", "csv", "--saida", "-"}),
         QStringLiteral("/dev/full"), 3, "sem espaço"},
        {"the summary into a full standard output", report,
         ToolFailures::report({"--formato", "csv", "--saida", tmp_->filePath(QStringLiteral("ok.csv"))}),
         QStringLiteral("/dev/full"), 3, "sem espaço"},
        {"help into a full standard output", report, {"--help"}, QStringLiteral("/dev/full"), 3, "sem espaço"},
        {"a company code that is no number", report,
         ToolFailures::report({"--empresas", "abc", "--formato", "csv", "--saida", "-"}), {}, 2, "--empresas"},
        {"an unknown option", report, {"--bogus"}, {}, 2, "opção desconhecida: --bogus"},
        {"an option without its value", report, {"--db"}, {}, 2, "--db precisa de um valor"},
        {"a missing settings file", report,
         {"--db", bare, "--de", "01/01/2000", "--ate", "31/12/2099", "--formato", "csv", "--saida", "-"}, {}, 3,
         "arquivo de configuração"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ToolRun r = run(c.program, c.args, c.stdoutFile);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.words))) << r.err.toStdString();
        for (const char* english : {"Unknown", "unknown", "Missing value", "logon denied", "ORA-01722"})
            EXPECT_FALSE(r.err.contains(QLatin1String(english))) << r.err.toStdString();
    }
}

TEST_F(ToolFailures, StandardOutputTakesEveryFormat)
{
    const QString file = tmp_->filePath(QStringLiteral("linhas.csv"));
    ASSERT_EQ(run(QStringLiteral(VELTA_REPORT_EXE), report({"--formato", "csv", "--saida", file})).exitCode, 0);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray rows = written.readAll();

    struct Case {
        const char* format;
        QByteArray head;
    };
    for (const Case& c : {Case{"csv", rows}, Case{"pdf", "%PDF-"}, Case{"xlsx", "PK"}}) {
        SCOPED_TRACE(c.format);
        const QString piped = tmp_->filePath(QStringLiteral("piped"));
        QFile::remove(piped);
        const ToolRun r = run(QStringLiteral(VELTA_REPORT_EXE), report({"--formato", c.format, "--saida", "-"}), piped);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("saída padrão"))) << "the summary goes to stderr";
        QFile out(piped);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        EXPECT_TRUE(bytes.startsWith(c.head)) << bytes.left(40).toStdString();
        if (qstrcmp(c.format, "csv") == 0) {
            EXPECT_EQ(bytes, rows);
        }
    }
}

TEST_F(ToolFailures, AFullDiskIsNamedAndLeavesNothing)
{
    if (!canMountTmpfs())
        GTEST_SKIP() << "needs root and a private mount namespace (unshare -m) for a small tmpfs";
    const QString disk = tmp_->filePath(QStringLiteral("disco"));
    QDir().mkpath(disk);

    const ToolRun csv = onSmallDisk(disk, 16, QStringList{QStringLiteral(VELTA_REPORT_EXE)}
                                              + report({"--formato", "csv", "--saida", disk + "/rel.csv"}));
    EXPECT_EQ(csv.exitCode, 3) << csv.err.toStdString();
    EXPECT_TRUE(csv.err.contains(QStringLiteral("sem espaço no disco"))) << csv.err.toStdString();
    EXPECT_TRUE(csv.err.contains(disk + QStringLiteral("/rel.csv"))) << csv.err.toStdString();
    EXPECT_TRUE(csv.out.contains(QStringLiteral("LEFT:\n"))) << csv.out.toStdString();

    const ToolRun create = onSmallDisk(disk, 256, {QStringLiteral(VELTA_DB_EXE), "create", "--titles", "3000",
                                               disk + "/novo/db"});
    EXPECT_NE(create.exitCode, 0);
    EXPECT_NE(create.exitCode, 99) << "tmpfs not mounted";
    EXPECT_FALSE(create.err.isEmpty());
    EXPECT_TRUE(create.out.contains(QStringLiteral("LEFT:\n"))) << create.out.toStdString();
}

// Two creations of one new folder at once: one makes the database, the other
// is refused, and neither removes the other's files.
TEST_F(ToolFailures, TwoCreatesOfOneFolderDoNotHarmEachOther)
{
    for (const bool folderExists : {false, true}) {
        SCOPED_TRACE(folderExists ? "into an existing empty folder" : "into a new folder");
        QTemporaryDir parent;
        const QString dir = parent.filePath(QStringLiteral("db"));
        if (folderExists)
            QDir().mkpath(dir);
        QProcess first, second;
        for (QProcess* p : {&first, &second}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp_->filePath(QStringLiteral("config")));
            p->setProcessEnvironment(env);
            p->start(QStringLiteral(VELTA_DB_EXE), {"create", "--titles", "200", dir});
        }
        ASSERT_TRUE(first.waitForFinished(300000));
        ASSERT_TRUE(second.waitForFinished(300000));
        const int succeeded = (first.exitCode() == 0 ? 1 : 0) + (second.exitCode() == 0 ? 1 : 0);
        EXPECT_EQ(succeeded, 1) << first.readAllStandardError().toStdString()
                                << second.readAllStandardError().toStdString();
        const ToolRun count = run(QStringLiteral(VELTA_DB_EXE),
                              {"sql", dir, "SELECT COUNT(*) N FROM VELTA_FIN.TITULO_PAGAR"});
        EXPECT_EQ(count.exitCode, 0) << count.err.toStdString();
        EXPECT_TRUE(count.out.contains(QStringLiteral("\n200\n"))) << count.out.toStdString();
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("db")});
        EXPECT_TRUE(QDir(dir).entryList({QStringLiteral(".velta-db-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

} // namespace
