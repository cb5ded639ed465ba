#pragma once

#include <QString>

#include <functional>

// Makes a new database folder so that it appears whole or not at all: `build`
// fills a private folder (owner-only) beside `dir`, or inside it when `dir`
// already exists, and only a complete database is moved into place. A
// failure (a full disk, a refused statement) leaves nothing the call made,
// and two calls on one folder cannot remove each other's files: the second
// finds the first's database and is refused. Throws db::Error.
void createDatabaseInPlace(const QString& dir, const std::function<void(const QString& building)>& build);
