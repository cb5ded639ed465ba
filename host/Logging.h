#pragma once

#include <QLoggingCategory>

namespace host {

// The plug-in's load step and entry points.
// Off below warnings unless QT_LOGGING_RULES switches it on ("velta.host.debug=true").
inline const QLoggingCategory& lcHost()
{
    static const QLoggingCategory category("velta.host", QtWarningMsg);
    return category;
}

} // namespace host
