#include "Logging.h"

namespace session {

Q_LOGGING_CATEGORY(lcSession, "velta.session", QtWarningMsg)

} // namespace session
