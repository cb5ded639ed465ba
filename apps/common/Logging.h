#pragma once

#include <QLoggingCategory>

namespace apps {

// The command-line programs' own steps (database opened, plug-in loaded).
// Off below warnings unless QT_LOGGING_RULES switches it on ("velta.app.debug=true").
inline const QLoggingCategory& lcApp()
{
    static const QLoggingCategory category("velta.app", QtWarningMsg);
    return category;
}

} // namespace apps
