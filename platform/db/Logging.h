#pragma once

#include <QLoggingCategory>

namespace db {

// Warnings and errors only, unless QT_LOGGING_RULES switches more on
// ("velta.db.sql.debug=true", or "velta.*=true" for every layer).

// Connections: bound, opened, dropped.
Q_DECLARE_LOGGING_CATEGORY(lcDb)
// Each statement as the embedded driver runs it, after translation.
Q_DECLARE_LOGGING_CATEGORY(lcDbSql)

} // namespace db
