#pragma once

#include <QLoggingCategory>

namespace apps {

// The command-line programs' own steps (database folder, plug-in loaded).
// Warnings and errors only, unless QT_LOGGING_RULES switches more on.
Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace apps
