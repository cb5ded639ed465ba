#pragma once

#include <QString>

// The steps the ERP's host runs on its own connection before it hands the
// connection to a program: the role (when the deployment gives its
// password), the session's formats and the current company. `alias` names
// the database object bound to that connection. Throws db::Error.
void startHostSession(const QString& alias, const QString& rolePassword, double company);

// The settings file for a database directory: $VELTA_SETTINGS when set, else
// the one `velta-db create` wrote beside the database, else the user's own.
QString settingsFileFor(const QString& dir);
