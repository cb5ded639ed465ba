#pragma once

#include <QString>

namespace erpdb {

// Where a deployment's database is and which accounts open it. Read from an
// INI file and the environment, never from the code:
//   [database]
//   server=/srv/velta/db        ; the database directory
//   user=VELTA                  ; the ERP's administrative account
//   password=...                ; its password
//   role_password=...           ; the password of the role VELTA_USER
// The environment overrides each key: VELTA_SERVER, VELTA_USER,
// VELTA_PASSWORD, VELTA_ROLE_PASSWORD.
//
// A demo database's restricted account (it sees only some companies and
// species) is kept beside the admin's in the same section:
//   restricted_user=FINANCEIRO
//   restricted_password=...
// VELTA_RESTRICTED_PASSWORD overrides its password.
struct RestrictedLogin {
    QString user;
    QString password;

    // Reads `file` (a missing file or key reads as empty), then the environment.
    static RestrictedLogin load(const QString& file);
};

struct Settings {
    QString serverPath;
    QString adminUser;
    QString adminPassword;
    QString rolePassword;

    // The settings file: $VELTA_SETTINGS when set, else
    // $XDG_CONFIG_HOME/velta/velta.ini (~/.config when XDG_CONFIG_HOME is unset).
    static QString defaultFile();

    // Reads `file` (a missing file reads as empty), then the environment.
    static Settings load(const QString& file);
    // As load(defaultFile()).
    static Settings load();

    // Throws db::Error naming the settings file these were loaded from when
    // the account to log on with is incomplete because that file is missing
    // or unreadable: the logon would otherwise be refused as if the password
    // were wrong.
    void requireAccount(const QString& file) const;

    // Writes the four keys, and the restricted account when it has a user,
    // to a new file readable by its owner only (0600). Throws db::Error when
    // the file exists or cannot be written.
    void saveNew(const QString& file, const RestrictedLogin& restricted = {}) const;
};

} // namespace erpdb
