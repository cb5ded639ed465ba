// velta-report on a shared database server: sessions running the report at
// once, a session committing payments meanwhile, and the server failing
// under a run. These hold for the server home only: the embedded database is
// one desktop's files, with no other sessions and no server to lose.

#include "tests/support/TestHome.h"

#include "platform/erpdb/server/PgLink.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using testsupport::Home;
using testsupport::ToolHome;
using testsupport::ToolRun;

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class VeltaReportOnServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { home_ = std::make_unique<ToolHome>(Home::Server, 400, QStringLiteral(VELTA_DB_EXE)); }
    static void TearDownTestSuite() { home_.reset(); }

    void SetUp() override { ASSERT_EQ(home_->createRun().exitCode, 0) << home_->createRun().err.toStdString(); }

    // The options of a CSV run over every title, with more filters.
    static QStringList csvRun(const QString& file, const QStringList& more = {})
    {
        return QStringList{"--db", home_->db(), "--de", "01/01/2000", "--ate", "31/12/2099", "--situacao", "todos",
                           "--aprovacao", "ambos", "--formato", "csv", "--saida", file}
               + more;
    }

    // Starts velta-report without waiting for it.
    static std::unique_ptr<QProcess> start(const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"VELTA_SETTINGS", "VELTA_SERVER", "VELTA_USER", "VELTA_PASSWORD", "VELTA_ROLE_PASSWORD"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_->config());
        env.insert(home_->env());
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(VELTA_REPORT_EXE), args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    static erpdb::server::PgLink superuser()
    {
        return erpdb::server::PgLink(home_->server()->superuserUri(), home_->server()->cluster().password);
    }

    QString out(const QString& name) const { return home_->path(name); }

    static inline std::unique_ptr<ToolHome> home_;
};

// The same demo data on either home gives the same report, byte for byte.
TEST_F(VeltaReportOnServer, WritesTheEmbeddedDatabasesCsvForTheSameTitles)
{
    const ToolHome embedded(Home::Embedded, 400, QStringLiteral(VELTA_DB_EXE));
    ASSERT_EQ(embedded.createRun().exitCode, 0) << embedded.createRun().err.toStdString();
    for (const QStringList& filters : {QStringList{}, QStringList{"--periodo", "baixa", "--totaliza", "conta"},
                                       QStringList{"--situacao", "liquidados", "--aprovacao", "aprovados"}}) {
        SCOPED_TRACE(filters.join(QLatin1Char(' ')).toStdString());
        QStringList args = csvRun(out(QStringLiteral("server.csv")));
        args << filters;
        const ToolRun onServer = home_->run(QStringLiteral(VELTA_REPORT_EXE), args);
        ASSERT_EQ(onServer.exitCode, 0) << onServer.err.toStdString();
        args[1] = embedded.db();
        args[args.indexOf(out(QStringLiteral("server.csv")))] = embedded.path(QStringLiteral("embedded.csv"));
        const ToolRun onEmbedded = embedded.run(QStringLiteral(VELTA_REPORT_EXE), args);
        ASSERT_EQ(onEmbedded.exitCode, 0) << onEmbedded.err.toStdString();
        const QByteArray rows = contents(out(QStringLiteral("server.csv")));
        EXPECT_GT(rows.count('\n'), 100);
        EXPECT_TRUE(rows == contents(embedded.path(QStringLiteral("embedded.csv"))));
    }
}

// Eight sessions at once, each with its own key list of companies: each
// writes what a run of its own alone writes.
TEST_F(VeltaReportOnServer, EightSessionsAtOnceWriteTheRowsOfASingleRun)
{
    const QStringList lists = {"1", "2", "3", "1,2", "2,3", "1,3", "1,2,3", "3,1"};
    std::vector<QByteArray> alone;
    for (int i = 0; i < lists.size(); ++i) {
        const QString file = out(QStringLiteral("alone%1.csv").arg(i));
        const ToolRun r = home_->run(QStringLiteral(VELTA_REPORT_EXE), csvRun(file, {"--empresas", lists[i]}));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        alone.push_back(contents(file));
        ASSERT_GT(alone.back().count('\n'), 1) << "companies " << lists[i].toStdString() << " list titles";
    }
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < lists.size(); ++i)
        runs.push_back(start(csvRun(out(QStringLiteral("together%1.csv").arg(i)), {"--empresas", lists[i]})));
    for (int i = 0; i < lists.size(); ++i) {
        ASSERT_TRUE(runs[i]->waitForFinished(300000));
        EXPECT_EQ(runs[i]->exitCode(), 0) << runs[i]->readAllStandardError().toStdString();
        EXPECT_TRUE(contents(out(QStringLiteral("together%1.csv").arg(i))) == alone[i])
            << "companies " << lists[i].toStdString();
    }
}

// Payments committed while runs are under way: every run writes the rows of
// one moment, before or after each commit, never a mix of the two.
TEST_F(VeltaReportOnServer, PaymentsCommittedMeanwhileNeverMixIntoARun)
{
    erpdb::server::PgLink writer = superuser();
    // Open, approved titles of the Real (no correction) of the default
    // origins, issued by today, in key order.
    const auto titles = writer.query(QStringLiteral(
        "SELECT sequencial_titulo_pagar FROM velta_fin.titulo_pagar WHERE data_baixa IS NULL"
        " AND situacao_aprovacao = 'A' AND codigo_indice = 1 AND origem IN ('O', 'L', 'M', 'D')"
        " AND data_emissao < current_date ORDER BY 1 LIMIT 4"));
    ASSERT_EQ(titles.size(), 4u);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Each commit pays one cent of one title, today.
    const auto commit = [&](int k) {
        writer.exec(QStringLiteral(
                        "INSERT INTO velta_fin.pagamento_titulo (sequencial_pagamento_titulo, sequencial_titulo_pagar,"
                        " data, codigo_tipo_baixa, valor_bruto, valor_liquido)"
                        " SELECT coalesce(max(sequencial_pagamento_titulo), 0) + 1, $1::numeric, $2::timestamp,"
                        " (SELECT min(codigo_tipo_baixa) FROM velta_fin.tipo_baixa WHERE tipo = 'N'), 0.01, 0.01"
                        " FROM velta_fin.pagamento_titulo"),
                    {titles[k][0], today});
    };
    const auto undo = [&]() {
        writer.exec(QStringLiteral("DELETE FROM velta_fin.pagamento_titulo WHERE data = $1::timestamp"
                                   " AND valor_bruto = 0.01 AND sequencial_titulo_pagar = ANY($2::numeric[])"),
                    {today, QStringLiteral("{%1,%2,%3,%4}")
                                .arg(*titles[0][0], *titles[1][0], *titles[2][0], *titles[3][0])});
    };

    // The rows of every moment, one after another.
    std::vector<QByteArray> moments;
    for (int k = 0; k <= 4; ++k) {
        if (k > 0)
            commit(k - 1);
        const QString file = out(QStringLiteral("moment%1.csv").arg(k));
        const ToolRun r = home_->run(QStringLiteral(VELTA_REPORT_EXE), csvRun(file));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        moments.push_back(contents(file));
        if (k > 0) {
            ASSERT_NE(moments[k], moments[k - 1]) << "a commit changes the rows";
        }
    }
    undo();

    // The same commits again, while four runs at a time are reading.
    int mixed = 0;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 4; ++i)
            runs.push_back(start(csvRun(out(QStringLiteral("during%1_%2.csv").arg(round).arg(i)))));
        for (int k = 0; k < 4; ++k) {
            QThread::msleep(40);
            commit(k);
        }
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(runs[i]->waitForFinished(300000));
            ASSERT_EQ(runs[i]->exitCode(), 0) << runs[i]->readAllStandardError().toStdString();
            const QByteArray rows = contents(out(QStringLiteral("during%1_%2.csv").arg(round).arg(i)));
            mixed += std::find(moments.begin(), moments.end(), rows) == moments.end() ? 1 : 0;
        }
        undo();
    }
    EXPECT_EQ(mixed, 0) << "runs whose rows are of no single moment";
}

// The server's session ended under a run (an administrator's command, a
// restart): a message that says so, exit 3, and no file at all.
TEST_F(VeltaReportOnServer, SessionEndedMidRunExitsThreeAndLeavesNoFile)
{
    const QString file = out(QStringLiteral("ended.csv"));
    // The run waits on a lock of the titles while this session holds it, so
    // that its session can be ended at a known point of the run.
    erpdb::server::PgLink holder = superuser();
    holder.exec(QStringLiteral("BEGIN"));
    holder.exec(QStringLiteral("LOCK TABLE velta_fin.titulo_pagar IN ACCESS EXCLUSIVE MODE"));
    auto run = start(csvRun(file));

    erpdb::server::PgLink admin = superuser();
    std::optional<QString> pid;
    QElapsedTimer waited;
    waited.start();
    while (!pid && waited.elapsed() < 60000 && run->state() == QProcess::Running) {
        pid = admin.scalar(QStringLiteral("SELECT pid::text FROM pg_stat_activity WHERE datname = current_database()"
                                          " AND application_name = 'velta' AND wait_event_type = 'Lock'"));
        if (!pid)
            QThread::msleep(50);
    }
    ASSERT_TRUE(pid.has_value()) << run->readAllStandardError().toStdString();
    admin.exec(QStringLiteral("SELECT pg_terminate_backend($1::integer)"), {*pid});
    holder.exec(QStringLiteral("ROLLBACK"));

    ASSERT_TRUE(run->waitForFinished(60000));
    const QString err = QString::fromUtf8(run->readAllStandardError());
    EXPECT_EQ(run->exitCode(), 3) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("ORA-"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QDir(home_->path(QString())).entryList({QStringLiteral("ended.csv*")}).isEmpty());
}

// Logons that cannot be: a wrong password is ORA-01017 as on the embedded
// database; a server that is not there answers within the connect timeout.
TEST_F(VeltaReportOnServer, RefusedOrUnreachableLogonsSayWhyAndExitThree)
{
    QProcessEnvironment wrong;
    wrong.insert(QStringLiteral("VELTA_PASSWORD"), QStringLiteral("nao-e-a-senha"));
    const ToolRun denied = home_->run(QStringLiteral(VELTA_REPORT_EXE), csvRun(out(QStringLiteral("denied.csv"))), wrong);
    EXPECT_EQ(denied.exitCode, 3) << denied.err.toStdString();
    EXPECT_TRUE(denied.err.contains(QStringLiteral("ORA-01017: nome do usuário/senha inválido; logon negado")))
        << denied.err.toStdString();
    EXPECT_FALSE(denied.err.contains(QStringLiteral("nao-e-a-senha")));
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("denied.csv"))));

    // A documentation address (TEST-NET-1) answers nobody; the run gives up
    // on its own, well before the test would stop waiting for it.
    const QString unreachable = QStringLiteral("postgresql://192.0.2.1:5432/velta");
    QStringList args = csvRun(out(QStringLiteral("unreachable.csv")));
    args[1] = unreachable;
    auto run = start(args);
    ASSERT_TRUE(run->waitForFinished(60000)) << "the logon hangs";
    const QString err = QString::fromUtf8(run->readAllStandardError());
    EXPECT_EQ(run->exitCode(), 3) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("ORA-12541"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("unreachable.csv"))));
}

} // namespace
