#include "U_Datamodule_Library.h"

#include "platform/db/Query.h"
#include "platform/db/RolePassword.h"
#include "platform/ui/Application.h"
#include "platform/text/TextConversions.h"

#include <QDir>
#include <QFileInfo>

TDataModule_Library::TDataModule_Library(const DeploymentSettings& settings, db::Database::Opener opener,
                                         const QString& hostFolder, QObject* parent)
    : QObject(parent),
      Main_StyleRepository(session::mainStyleRepository()),
      hostFolder_(hostFolder),
      rolePassword_(settings.rolePassword)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.setParams(storedParams(settings));
    Database1.setOpener(std::move(opener));
    Database1.afterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };

    if (ui::Application* app = ui::Application::current())
        app->run(this, [this] { DataModuleCreate(); });
    else
        DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Lets go of a host's connection, closes an own one.
    Database1.unbind();
}

QStringList TDataModule_Library::storedParams(const DeploymentSettings& settings)
{
    return {
        QStringLiteral("SERVER NAME=") + settings.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + settings.userName,
        QStringLiteral("PASSWORD=") + settings.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(hostFolder_).filePath(localizationFileName());
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer.loadFromFile(path);
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database& Sender)
{
    const QString setRole = db::setRoleStatement(QStringLiteral("VELTA_USER"), rolePassword_);

    db::Query q(QStringLiteral("Data_Base"));
    q.setSqlText(setRole);
    q.execSql();

    q.setSqlText(QStringLiteral("BEGIN VELTA.SET_NLS_PARAMETERS; END;"));
    q.execSql();

    q.setSqlText(QStringLiteral("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(:empresa); END;"));
    const double empresa = ui::textToFloat(Sender.param(QStringLiteral("DEFAULT COMPANY"))).value_or(1.0);
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query q(QStringLiteral("Data_Base"));
    q.addSql(QStringLiteral("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.execSql();
}
