#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace report {

// A font as a report names it: family, size in points, style.
struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    // The family last: reports compare fonts for every text they lay out,
    // and the numbers tell most fonts apart without reading the name.
    bool operator==(const ReportFont& other) const
    {
        return pointSize == other.pointSize && bold == other.bold && italic == other.italic
            && underline == other.underline && color == other.color && family == other.family;
    }

    // The Qt font, unhinted so that text advances scale with the device and
    // a line laid out at one resolution fits at every other.
    QFont toQFont() const;
};

// Reports name Windows fonts; these map them to metric-compatible ones once
// per process (Arial and the old dialog fonts to Liberation Sans).
void installFontSubstitutes();

} // namespace report
