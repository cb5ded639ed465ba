#pragma once

#include <QStringList>

// The two commands of velta-db; each reads `args` (the program's name, then
// what follows the command's name), returns the process's exit code and
// reports failures on stderr.

// velta-db create [--titles N] DIR
int runCreate(const QStringList& args);

// velta-db sql DIR|URI 'STATEMENT' [--param NAME=VALUE ...]
int runSql(const QStringList& args);

// The usage text of the tool, both commands and their options.
QString veltaDbUsage();
