#pragma once

#include <QIcon>

namespace ui {

// Tool-bar glyphs the style has no standard picture for, drawn here so that
// they look the same on every desktop.
// A printer with a sheet coming out: the print buttons.
QIcon printerGlyph();

} // namespace ui
