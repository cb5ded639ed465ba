#include "ReportFont.h"

#include <mutex>

namespace report {

QFont ReportFont::toQFont() const
{
    installFontSubstitutes();
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

void installFontSubstitutes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* windowsName : {"Arial", "MS Sans Serif", "Tahoma", "Verdana"})
            QFont::insertSubstitution(QString::fromLatin1(windowsName), QStringLiteral("Liberation Sans"));
    });
}

} // namespace report
