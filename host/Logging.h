#pragma once

#include <QLoggingCategory>

namespace host {

// The plug-in's load step and entry points.
// Warnings and errors only, unless QT_LOGGING_RULES switches more on.
Q_DECLARE_LOGGING_CATEGORY(lcHost)

} // namespace host
