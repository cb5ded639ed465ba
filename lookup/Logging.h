#pragma once

#include <QLoggingCategory>

namespace lookup {

// The lookup dialogs' diagnostics.
// Warnings and errors only, unless QT_LOGGING_RULES switches more on.
Q_DECLARE_LOGGING_CATEGORY(lcLookup)

} // namespace lookup
