#pragma once

#include <QLoggingCategory>

namespace ui {

// The application object's diagnostics: errors handled, shown or lost.
// Off below warnings unless QT_LOGGING_RULES switches it on ("velta.ui.debug=true").
inline const QLoggingCategory& lcUi()
{
    static const QLoggingCategory category("velta.ui", QtWarningMsg);
    return category;
}

} // namespace ui
