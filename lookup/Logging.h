#pragma once

#include <QLoggingCategory>

namespace lookup {

// The lookup dialogs' diagnostics.
// Off below warnings unless QT_LOGGING_RULES switches it on ("velta.lookup.debug=true").
inline const QLoggingCategory& lcLookup()
{
    static const QLoggingCategory category("velta.lookup", QtWarningMsg);
    return category;
}

} // namespace lookup
