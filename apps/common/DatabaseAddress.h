#pragma once

#include <QString>

// The database as programs name it to people (a workbook's parameters, the
// session's server name): a folder's absolute path, or a server's address
// without any password it carries.
QString databaseShown(const QString& db);
