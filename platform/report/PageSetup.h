#pragma once

#include <QMarginsF>
#include <QSizeF>

namespace report {

enum class Orientation { Portrait, Landscape };

// Paper and margins in millimetres. `paper` is given as the portrait sheet
// (width < height); the orientation turns it.
struct PageSetup {
    QSizeF paper{210.0, 297.0};
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35}; // left, top, right, bottom

    QSizeF pageSize() const
    {
        return orientation == Orientation::Landscape ? paper.transposed() : paper;
    }
    double printableWidth() const { return pageSize().width() - margins.left() - margins.right(); }
};

} // namespace report
