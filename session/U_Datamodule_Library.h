#pragma once

#include "MainStyleRepository.h"

#include "platform/db/Database.h"
#include "platform/ui/LangDispatcher.h"
#include "platform/ui/Localizer.h"

#include <QObject>
#include <QPointer>
#include <QString>

// Where and as whom the library connects when it opens a connection of its
// own (no DBSync before the first query). Settings of the deployment, never
// values built into the library.
struct DeploymentSettings {
    QString serverName;     // the database the server alias names
    QString userName;       // the ERP's administrative account
    QString password;       // that account's password
    QString rolePassword;   // password of the role VELTA_USER
};

// The library's session module: the one connection object Database1 (alias
// "Data_Base"), the translation dispatcher and the grid suite's localiser.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // `hostFolder` is the folder of the host's executable (where the
    // localisation file lives); `opener` opens an own connection from
    // Database1's parameter list. Runs DataModuleCreate through the
    // application object's guard, so that a broken localisation file is shown
    // and the module is made all the same.
    TDataModule_Library(const DeploymentSettings& settings, db::Database::Opener opener,
                        const QString& hostFolder, QObject* parent = nullptr);
    ~TDataModule_Library() override;

    static QString localizationFileName() { return QStringLiteral("traducaodevexpress.ini"); }
    // The stored parameter list of Database1, in order.
    static QStringList storedParams(const DeploymentSettings& settings);

    void DataModuleCreate();
    void Database1AfterConnect(db::Database& Sender);
    void SetEmpresa(double codigo_empresa);

    db::Database Database1{QStringLiteral("Data_Base")};
    ui::LangDispatcher siLangDispatcher_Main;
    ui::Localizer cxLocalizer;
    const session::StyleRepository& Main_StyleRepository;

private:
    QString hostFolder_;
    QString rolePassword_;
};

// The global reference of the session module (made by the library's load
// step, freed by LibExit).
inline QPointer<TDataModule_Library> DataModule_Library;
