#pragma once

#include <QLoggingCategory>

namespace session {

// The session module's and the shared routines' diagnostics.
// Warnings and errors only, unless QT_LOGGING_RULES switches more on.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

} // namespace session
