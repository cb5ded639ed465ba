#include "Logging.h"

namespace ui {

Q_LOGGING_CATEGORY(lcUi, "velta.ui", QtWarningMsg)

} // namespace ui
