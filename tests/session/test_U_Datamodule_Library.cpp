#include "session/U_Datamodule_Library.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ScriptedConnection.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedConnection;

const DeploymentSettings kSettings{QStringLiteral("/srv/velta"), QStringLiteral("VELTA"), QStringLiteral("s3nha"),
                                   QStringLiteral("ROLE0123456789ABCDEFGHIJKLMNO")};

class DataModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        auto boxes = std::make_unique<ui::testing::RecordingMessageBoxes>();
        messages = boxes.get();
        app.setMessageBoxes(std::move(boxes));
    }

    // A module whose own connection is `connection` (borrowed through a
    // forwarding connection so that the test keeps what it recorded).
    std::unique_ptr<TDataModule_Library> make(const DeploymentSettings& settings = kSettings)
    {
        auto opener = [this](const db::Database&) -> std::unique_ptr<db::Connection> {
            ++opened;
            return std::make_unique<Forward>(connection);
        };
        return std::make_unique<TDataModule_Library>(settings, opener, dir.path());
    }

    void writeIni(const QByteArray& content)
    {
        QFile f(dir.filePath("traducaodevexpress.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    struct Forward : db::Connection {
        explicit Forward(ScriptedConnection& to) : to(to) {}
        std::unique_ptr<db::Cursor> execute(const QString& sql, const std::vector<db::BoundParam>& p) override
        {
            return to.execute(sql, p);
        }
        long long rowsAffected() const override { return 0; }
        bool beginSnapshot() override { return to.beginSnapshot(); }
        void endSnapshot() override { to.endSnapshot(); }
        ScriptedConnection& to;
    };

    ui::Application app;
    ui::testing::RecordingMessageBoxes* messages = nullptr;
    QTemporaryDir dir;
    ScriptedConnection connection;
    int opened = 0;
};

TEST_F(DataModule, StoredParametersComeFromTheDeployment)
{
    auto dm = make();
    const QStringList params = dm->Database1.params();
    ASSERT_EQ(params.size(), 21);
    EXPECT_EQ(params.first(), QStringLiteral("SERVER NAME=/srv/velta"));
    EXPECT_EQ(params.at(18), QStringLiteral("USER NAME=VELTA"));
    EXPECT_EQ(params.at(19), QStringLiteral("PASSWORD=s3nha"));
    EXPECT_EQ(params.last(), QStringLiteral("DEFAULT COMPANY=1"));
    EXPECT_EQ(dm->Database1.param("sqlpassthru mode"), QStringLiteral("SHARED AUTOCOMMIT"));
    EXPECT_EQ(dm->Database1.param("ENABLE BCD"), QStringLiteral("FALSE"));
    EXPECT_EQ(dm->Database1.alias(), QStringLiteral("Data_Base"));
    EXPECT_EQ(db::Database::find("data_base"), &dm->Database1);
    EXPECT_FALSE(dm->Database1.connected());
}

TEST_F(DataModule, AnOwnConnectionSetsRoleFormatsAndCompanyInThatOrder)
{
    connection.answer("SELECT 1", {{"X", db::FieldKind::Float}}, {{db::Variant::fromDouble(1)}});
    auto dm = make();
    db::Query q;
    q.setSqlText("SELECT 1 X FROM DUAL");
    q.open(); // the first query connects
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(connection.statements.size(), 4u);
    EXPECT_EQ(connection.statements[0].sql, QStringLiteral("SET ROLE VELTA_USER IDENTIFIED BY ROLE0123456789ABCDEFGHIJKLMNO"));
    EXPECT_EQ(connection.statements[1].sql, QStringLiteral("BEGIN VELTA.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(connection.statements[2].sql, QStringLiteral("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(:empresa); END;"));
    EXPECT_EQ(connection.statements[2].param("empresa")->type, db::ParamType::Float);
    EXPECT_EQ(connection.statements[2].param("empresa")->value.toDouble(), 1.0);
}

TEST_F(DataModule, DefaultCompanyMissingEmptyOrNoNumberIsOne)
{
    const struct {
        const char* line;
        double empresa;
    } cases[] = {{nullptr, 1}, {"DEFAULT COMPANY=", 1}, {"DEFAULT COMPANY=abc", 1},
                 {"DEFAULT COMPANY=15", 15}, {"DEFAULT COMPANY=2,5", 2.5}};
    for (const auto& c : cases) {
        auto dm = make();
        dm->Database1.setParams(c.line ? QStringList{QString::fromLatin1(c.line)} : QStringList{});
        connection.statements.clear();
        dm->Database1.connection();
        ASSERT_EQ(connection.statements.size(), 3u);
        EXPECT_EQ(connection.statements[2].param("empresa")->value.toDouble(), c.empresa) << (c.line ? c.line : "none");
    }
}

TEST_F(DataModule, AFailedStatementStopsTheRestAndReachesTheCaller)
{
    connection.fail("SET ROLE", "ORA-01979: senha ausente ou inválida para a atribuição 'VELTA_USER'");
    auto dm = make();
    EXPECT_THROW(dm->Database1.connection(), db::Error);
    EXPECT_EQ(connection.statements.size(), 1u);
}

TEST_F(DataModule, ARolePasswordThatIsNoPlainWordNeverReachesTheStatement)
{
    DeploymentSettings bad = kSettings;
    bad.rolePassword = QStringLiteral("X; DROP TABLE T");
    auto dm = make(bad);
    EXPECT_THROW(dm->Database1.connection(), db::Error);
    EXPECT_TRUE(connection.statements.empty());
}

TEST_F(DataModule, BindingToAHostConnectionRunsNoAfterConnect)
{
    auto dm = make();
    ScriptedConnection host;
    host.answer("SELECT 1", {{"X", db::FieldKind::Float}}, {{db::Variant::fromDouble(1)}});
    dm->Database1.bind(&host);
    db::Query q;
    q.setSqlText("SELECT 1 X FROM DUAL");
    q.open();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(host.sqls(), QStringList{"SELECT 1 X FROM DUAL"});
}

TEST_F(DataModule, SetEmpresaPassesTheCompanyAsAFloat)
{
    auto dm = make();
    dm->Database1.bind(&connection);
    dm->SetEmpresa(15);
    ASSERT_EQ(connection.statements.size(), 1u);
    EXPECT_EQ(connection.statements[0].sql, QStringLiteral("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(:empresa); END;"));
    EXPECT_EQ(connection.statements[0].param("empresa")->value.toDouble(), 15.0);
}

TEST_F(DataModule, WithoutALocalisationFileTheLocalizerStaysInactive)
{
    auto dm = make();
    EXPECT_FALSE(dm->cxLocalizer.active());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(DataModule, TheLocalisationFileSelectsItsSecondLanguage)
{
    writeIni("[English]\nsdxOK=OK\n[Português]\nsdxOK=Confirmar\n");
    auto dm = make();
    EXPECT_TRUE(dm->cxLocalizer.active());
    EXPECT_EQ(dm->cxLocalizer.languageIndex(), 1);
    EXPECT_EQ(dm->cxLocalizer.text("sdxOK"), QStringLiteral("Confirmar"));
}

TEST_F(DataModule, ASingleLanguageFileUsesThatLanguage)
{
    writeIni("[Português]\nsdxOK=Confirmar\n");
    auto dm = make();
    EXPECT_TRUE(dm->cxLocalizer.active());
    EXPECT_EQ(dm->cxLocalizer.languageIndex(), 0);
}

TEST_F(DataModule, ABrokenLocalisationFileIsShownAndTheModuleMadeAllTheSame)
{
    writeIni("not an ini file\n");
    auto dm = make();
    ASSERT_NE(dm, nullptr);
    EXPECT_FALSE(dm->cxLocalizer.active());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, ui::MessageBoxes::Icon::Error);
    EXPECT_TRUE(messages->shown[0].text.contains("traducaodevexpress.ini"));
}

TEST_F(DataModule, DispatcherAndStyleRepositoryAsDesigned)
{
    auto dm = make();
    EXPECT_EQ(dm->siLangDispatcher_Main.activeLanguage(), 1);
    EXPECT_EQ(dm->siLangDispatcher_Main.language(), QStringLiteral("Portuguese"));

    const session::StyleRepository& styles = dm->Main_StyleRepository;
    EXPECT_EQ(styles.styles.size(), 23u);
    const session::CxStyle* header = styles.style("cxStyle7");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->background, QColor(0xDE, 0xDE, 0xBC));
    EXPECT_FALSE(header->textColor.has_value());
    EXPECT_FALSE(styles.style("cxStyle14")->font.has_value());
    EXPECT_TRUE(styles.style("cxStyle18")->font->bold);
    EXPECT_EQ(styles.style("cxStyle1")->font->family, QStringLiteral("Verdana"));
    EXPECT_EQ(styles.style("cxStyle1")->font->pixelSize, 11);
    ASSERT_NE(styles.styleSheet("Default2"), nullptr);
    EXPECT_EQ(styles.styleSheet("Default")->caption, QStringLiteral("Windows Standard"));
    EXPECT_EQ(styles.styleSheet("Default")->roles.size(), 11u);
    EXPECT_EQ(styles.styleSheet("Default2")->roles.back(),
              (std::pair<QString, QString>{"BandHeader", "cxStyle12"}));
}

} // namespace
