#pragma once

#include <QLoggingCategory>

namespace db {

// Off below warnings unless QT_LOGGING_RULES switches them on
// ("velta.db.sql.debug=true", or "velta.*=true" for every layer).

// Connections: bound, opened, dropped.
inline const QLoggingCategory& lcDb()
{
    static const QLoggingCategory category("velta.db", QtWarningMsg);
    return category;
}

// Each statement as the embedded driver runs it, after translation.
inline const QLoggingCategory& lcDbSql()
{
    static const QLoggingCategory category("velta.db.sql", QtWarningMsg);
    return category;
}

} // namespace db
