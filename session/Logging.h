#pragma once

#include <QLoggingCategory>

namespace session {

// The session module's and the shared routines' diagnostics.
// Off below warnings unless QT_LOGGING_RULES switches it on ("velta.session.debug=true").
inline const QLoggingCategory& lcSession()
{
    static const QLoggingCategory category("velta.session", QtWarningMsg);
    return category;
}

} // namespace session
