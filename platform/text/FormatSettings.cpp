#include "FormatSettings.h"

namespace ui {

FormatSettings& FormatSettings::process()
{
    static FormatSettings settings;
    return settings;
}

} // namespace ui
