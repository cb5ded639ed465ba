#pragma once

#include <QLoggingCategory>

namespace ui {

// The application object's diagnostics: errors handled, shown or lost.
// Warnings and errors only, unless QT_LOGGING_RULES switches more on.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace ui
