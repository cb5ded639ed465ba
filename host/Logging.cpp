#include "Logging.h"

namespace host {

Q_LOGGING_CATEGORY(lcHost, "velta.host", QtWarningMsg)

} // namespace host
