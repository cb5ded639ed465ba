#pragma once

// The style repository of the session module, kept as data: 23 styles and
// the two grid style sheets that name them by role. No window of this
// library uses them; they are kept for the grids of modules that share the
// session module.

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace session {

struct StyleFont {
    QString family;
    int pixelSize = 0;
    bool bold = false;
};

struct CxStyle {
    QString name;
    QColor background;
    std::optional<QColor> textColor;   // cxStyle7 sets none
    std::optional<StyleFont> font;     // cxStyle14 and cxStyle15 set none
};

struct GridStyleSheet {
    QString name;
    QString caption;
    // role ("Content", "Header", ...) and the name of its style
    std::vector<std::pair<QString, QString>> roles;
};

struct StyleRepository {
    std::vector<CxStyle> styles;
    std::vector<GridStyleSheet> styleSheets;

    const CxStyle* style(const QString& name) const;
    const GridStyleSheet* styleSheet(const QString& name) const;
};

// Main_StyleRepository as the session module carries it.
const StyleRepository& mainStyleRepository();

// Image lists stored in the session module; nothing in this library draws
// from them, so only their shape is kept.
struct ImageListInfo {
    QString name;
    int count;
    int width;
    int height;
};
const std::array<ImageListInfo, 3>& sessionImageLists();

} // namespace session
