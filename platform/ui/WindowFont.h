#pragma once

#include <QFont>

namespace ui {

// The windows' "MS Sans Serif" at a pixel height (the layouts give negative
// heights, which are pixel sizes). The name resolves to a metric-compatible
// font installed on the machine, so captions keep their widths.
QFont windowFont(int pixelHeight, bool bold = false);

} // namespace ui
