// One rule for every output: each writer (the preview's spreadsheet and PDF
// exports, velta-report's csv, pdf and xlsx) against each kind of target. A
// refused target gives the writer's message with its cause (exit 3 for the
// command line), keeps the earlier file's bytes and leaves nothing beside
// it. Cases about rights run as the unprivileged user `nobody` (the suite
// runs as root in CI, where every file would be writable).

#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::ToolRun;

enum class Writer { PreviewXlsx, PreviewPdf, ReportCsv, ReportPdf, ReportXlsx };

const char* nameOf(Writer w)
{
    switch (w) {
    case Writer::PreviewXlsx: return "preview xlsx";
    case Writer::PreviewPdf: return "preview pdf";
    case Writer::ReportCsv: return "velta-report csv";
    case Writer::ReportPdf: return "velta-report pdf";
    case Writer::ReportXlsx: return "velta-report xlsx";
    }
    return "?";
}

bool isPreview(Writer w)
{
    return w == Writer::PreviewXlsx || w == Writer::PreviewPdf;
}

// The magic bytes each format starts with.
QByteArray headOf(Writer w)
{
    switch (w) {
    case Writer::PreviewPdf:
    case Writer::ReportPdf: return "%PDF";
    case Writer::PreviewXlsx:
    case Writer::ReportXlsx: return "PK";
    case Writer::ReportCsv: return "TIPO,";
    }
    return {};
}

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A whole file of the format: what only its last write puts at the end.
bool isWholeOutput(const QByteArray& format, const QByteArray& bytes)
{
    if (format == "csv")
        return bytes.startsWith("TIPO,") && bytes.endsWith('\n');
    if (format == "pdf")
        return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
    // A zip ends with its central directory's end record (22 bytes, no comment).
    return bytes.startsWith("PK") && bytes.size() >= 22 && bytes.mid(bytes.size() - 22, 4) == QByteArray("PK\x05\x06", 4);
}

void put(const QString& file, const QByteArray& data)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(data);
}

class OutputTargets : public ::testing::Test {
public: // the cases' set-ups reach the work folder through the fixture

    static void SetUpTestSuite()
    {
        tmp_ = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velta-targets-XXXXXX"));
        ::chmod(QFile::encodeName(tmp_->path()).constData(), 0755);
        db_ = tmp_->filePath(QStringLiteral("db"));
        const ToolRun created = testsupport::runTool(QStringLiteral(VELTA_DB_EXE),
                                                     {QStringLiteral("create"), QStringLiteral("--titles"),
                                                      QStringLiteral("40"), db_},
                                                     tmp_->filePath(QStringLiteral("config")));
        ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete tmp_;
        tmp_ = nullptr;
    }

    void SetUp() override
    {
        // A folder every user may write into, as /tmp is.
        work_ = std::make_unique<QTemporaryDir>(tmp_->filePath(QStringLiteral("work-XXXXXX")));
        ASSERT_TRUE(work_->isValid());
        ::chmod(QFile::encodeName(work_->path()).constData(), 0777);
    }

    QString at(const QString& name) const { return work_->filePath(name); }

    QStringList entries() const
    {
        return QDir(work_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
    }

    // Runs `writer` into `target`, as `nobody` when asked and possible.
    static ToolRun write(Writer writer, const QString& target, bool asNobody)
    {
        QStringList command;
        if (isPreview(writer)) {
            command = {QStringLiteral(EXPORT_PROBE_EXE),
                       writer == Writer::PreviewXlsx ? QStringLiteral("xlsx") : QStringLiteral("pdf"), target};
        } else {
            const char* format = writer == Writer::ReportCsv ? "csv" : writer == Writer::ReportPdf ? "pdf" : "xlsx";
            command = {QStringLiteral(VELTA_REPORT_EXE), "--db", db_, "--de", "01/01/2000", "--ate", "31/12/2099",
                       "--situacao", "todos", "--formato", QLatin1String(format), "--saida", target};
        }
        if (asNobody && ::geteuid() == 0)
            command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"),
                                  QStringLiteral("--")} + command;
        return testsupport::runTool(command.first(), command.mid(1), tmp_->filePath(QStringLiteral("config")));
    }

    // What the writer said: velta-report on stderr, the preview in its boxes.
    static QString said(Writer writer, const ToolRun& run)
    {
        return isPreview(writer) ? run.out : run.err;
    }

    std::unique_ptr<QTemporaryDir> work_;
    static QTemporaryDir* tmp_;
    static QString db_;
};

QTemporaryDir* OutputTargets::tmp_ = nullptr;
QString OutputTargets::db_;

constexpr Writer kWriters[] = {Writer::PreviewXlsx, Writer::PreviewPdf, Writer::ReportCsv, Writer::ReportPdf,
                               Writer::ReportXlsx};

// Targets no writer may write: the cause each message must name.
TEST_F(OutputTargets, RefusedTargetsKeepTheEarlierFileAndLeaveNothingBeside)
{
    struct Case {
        const char* why;
        // Makes the target in the work folder; returns its path.
        std::function<QString(OutputTargets&)> make;
        const char* cause;
        bool asNobody;
        // The case needs a folder of another user: run by root, as nobody.
        bool onlyFromRoot = false;
    };
    const Case cases[] = {
        {"a read-only file",
         [](OutputTargets& t) {
             const QString f = t.at(QStringLiteral("somente-leitura.out"));
             put(f, "earlier bytes");
             QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
             return f;
         },
         "somente leitura", true},
        {"a file anyone may write in a folder the user may not",
         [](OutputTargets& t) {
             QDir(t.work_->path()).mkdir(QStringLiteral("fechada"));
             ::chmod(QFile::encodeName(t.at(QStringLiteral("fechada"))).constData(), 0755);
             const QString f = t.at(QStringLiteral("fechada/rel.out"));
             put(f, "earlier bytes");
             ::chmod(QFile::encodeName(f).constData(), 0666);
             return f;
         },
         "sem permissão para gravar na pasta", true, true},
        {"a folder",
         [](OutputTargets& t) {
             QDir(t.work_->path()).mkdir(QStringLiteral("pasta"));
             return t.at(QStringLiteral("pasta"));
         },
         "é uma pasta", true},
        {"a missing folder", [](OutputTargets& t) { return t.at(QStringLiteral("falta/rel.out")); }, "não existe", true},
        {"a name over the file-name limit",
         [](OutputTargets& t) { return t.at(QString(300, QLatin1Char('n'))); }, "300 bytes", true},
        {"a device node", [](OutputTargets&) { return QStringLiteral("/dev/null"); }, "dispositivo", false},
        {"a FIFO",
         [](OutputTargets& t) {
             const QString f = t.at(QStringLiteral("fila"));
             ::mkfifo(QFile::encodeName(f).constData(), 0666);
             return f;
         },
         "FIFO", true},
        {"a database file",
         [](OutputTargets& t) {
             const QString f = t.at(QStringLiteral("copia.db"));
             put(f, QByteArray("SQLite format 3\0 and pages", 26));
             return f;
         },
         "banco de dados", false},
    };
    for (const Case& c : cases) {
        if (c.onlyFromRoot && ::geteuid() != 0)
            continue;
        for (Writer writer : kWriters) {
            SCOPED_TRACE(std::string(c.why) + ", " + nameOf(writer));
            SetUp(); // a fresh work folder per try
            const QString target = c.make(*this);
            const QByteArray before = QFileInfo(target).isFile() ? contents(target) : QByteArray();
            const QStringList around = entries();
            const struct stat was = [&] {
                struct stat st {};
                ::stat(QFile::encodeName(target).constData(), &st);
                return st;
            }();

            const ToolRun run = write(writer, target, c.asNobody);

            const QString words = said(writer, run);
            EXPECT_TRUE(words.contains(QStringLiteral("Não foi possível gravar o arquivo"))) << words.toStdString();
            EXPECT_TRUE(words.contains(QString::fromUtf8(c.cause))) << words.toStdString();
            EXPECT_FALSE(words.contains(QStringLiteral("sucesso")) || words.contains(QStringLiteral("concluída")))
                << words.toStdString();
            if (isPreview(writer)) {
                EXPECT_EQ(run.exitCode, 0);
                EXPECT_TRUE(words.startsWith(QStringLiteral("warning\t"))) << words.toStdString();
            } else {
                EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
            }
            EXPECT_EQ(entries(), around);
            if (QFileInfo(target).isFile()) {
                EXPECT_EQ(contents(target), before);
            }
            struct stat now {};
            ::stat(QFile::encodeName(target).constData(), &now);
            EXPECT_EQ(now.st_ino, was.st_ino) << "the target was replaced";
            EXPECT_EQ(now.st_mode, was.st_mode);
        }
    }
}

// A file of the database folder is never a report's target, and the target
// is checked before the report is made.
TEST_F(OutputTargets, ReportRefusesEveryFileOfTheDatabaseFolder)
{
    for (const char* name : {"VELTA_FIN.db", "velta.ini", "novo.csv"}) {
        SCOPED_TRACE(name);
        const QString target = QDir(db_).filePath(QLatin1String(name));
        const QByteArray before = contents(target);
        const ToolRun run = write(Writer::ReportCsv, target, false);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_TRUE(run.err.contains(QStringLiteral("banco de dados"))) << run.err.toStdString();
        EXPECT_EQ(contents(target), before);
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(db_).filePath(QStringLiteral("novo.csv"))));
}

// Targets every writer writes: a name of 250 characters (the temporary
// file's name must stay within the limit too), a symbolic link (followed:
// the file it names gets the output, the link stays), a file the user owns
// (replaced, its permissions kept), and a new file (the umask's
// permissions).
TEST_F(OutputTargets, WrittenTargetsGetTheWholeFileAndNothingElse)
{
    for (Writer writer : kWriters) {
        SCOPED_TRACE(nameOf(writer));
        SetUp();
        const QString longName = at(QString(246, QLatin1Char('l')) + QStringLiteral(".out"));
        ASSERT_EQ(QFileInfo(longName).fileName().size(), 250);
        ToolRun run = write(writer, longName, false);
        EXPECT_EQ(run.exitCode, 0) << said(writer, run).toStdString();
        EXPECT_TRUE(contents(longName).startsWith(headOf(writer)));
        EXPECT_EQ(entries(), QStringList{QFileInfo(longName).fileName()});

        const QString real = at(QStringLiteral("real.out"));
        const QString link = at(QStringLiteral("atalho.out"));
        put(real, "earlier bytes");
        QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        ASSERT_TRUE(QFile::link(real, link));
        run = write(writer, link, false);
        EXPECT_EQ(run.exitCode, 0) << said(writer, run).toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(contents(real).startsWith(headOf(writer)));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
        EXPECT_EQ(entries().size(), 3);
    }
}

TEST_F(OutputTargets, NewFilesFollowTheUmask)
{
    for (Writer writer : {Writer::ReportCsv, Writer::ReportPdf, Writer::ReportXlsx}) {
        for (const mode_t mask : {mode_t(077), mode_t(022)}) {
            SCOPED_TRACE(std::string(nameOf(writer)) + ", umask " + std::to_string(mask));
            SetUp();
            const QString file = at(QStringLiteral("novo.out"));
            QProcess p;
            p.setChildProcessModifier([mask] { ::umask(mask); });
            p.start(QStringLiteral(VELTA_REPORT_EXE),
                    {"--db", db_, "--de", "01/01/2000", "--ate", "31/12/2099", "--formato",
                     writer == Writer::ReportCsv ? "csv" : writer == Writer::ReportPdf ? "pdf" : "xlsx", "--saida",
                     file});
            ASSERT_TRUE(p.waitForFinished(120000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
        }
    }
}

// SIGTERM while a run writes: neither the report nor its temporary file
// stays, whatever the format.
TEST_F(OutputTargets, TerminatedRunsLeaveNothing)
{
    for (const char* format : {"csv", "pdf", "xlsx"}) {
        SCOPED_TRACE(format);
        SetUp();
        QProcess p;
        p.start(QStringLiteral(VELTA_REPORT_EXE), {"--db", db_, "--de", "01/01/2000", "--ate", "31/12/2099",
                                                    "--situacao", "todos", "--formato", format, "--saida",
                                                    at(QStringLiteral("rel.out"))});
        ASSERT_TRUE(p.waitForStarted());
        // The temporary file exists from the start of the run.
        for (int i = 0; i < 2000 && entries().isEmpty() && p.state() == QProcess::Running; ++i)
            QThread::msleep(5);
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(60000));
        if (p.exitStatus() == QProcess::CrashExit) {
            // Killed before its file was in place: nothing is left. Killed
            // in the moment between putting the file in place and exiting:
            // the file is whole and stays, as a finished run's would.
            const QStringList left = entries();
            if (!left.isEmpty()) {
                EXPECT_EQ(left, QStringList{QStringLiteral("rel.out")});
                EXPECT_TRUE(isWholeOutput(format, contents(at(QStringLiteral("rel.out")))));
            }
        } else {
            // Finished before the signal: the whole file, nothing beside.
            EXPECT_EQ(entries(), QStringList{QStringLiteral("rel.out")});
        }
    }
}

} // namespace
