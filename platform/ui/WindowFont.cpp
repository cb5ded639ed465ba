#include "WindowFont.h"

#include <mutex>

namespace ui {

QFont windowFont(int pixelHeight, bool bold)
{
    // Without the substitution the name falls back to a wider font.
    static std::once_flag substituted;
    std::call_once(substituted, [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    });
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace ui
