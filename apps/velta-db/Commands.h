#pragma once

#include <QStringList>

// The two commands of velta-db; each returns the process's exit code and
// reports failures on stderr.

// velta-db create [--titles N] DIR
int runCreate(const QStringList& args);

// velta-db sql DIR 'STATEMENT' [--param NAME=VALUE ...]
int runSql(const QStringList& args);
