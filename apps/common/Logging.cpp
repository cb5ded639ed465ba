#include "Logging.h"

namespace apps {

Q_LOGGING_CATEGORY(lcApp, "velta.app", QtWarningMsg)

} // namespace apps
