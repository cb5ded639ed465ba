#include "Logging.h"

namespace lookup {

Q_LOGGING_CATEGORY(lcLookup, "velta.lookup", QtWarningMsg)

} // namespace lookup
