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

    bool operator==(const ReportFont&) const = default;

    // The Qt font, unhinted so that text advances scale with the device and
    // a line laid out at one resolution fits at every other.
    QFont toQFont() const;
};

// Reports name Windows fonts; these map them to metric-compatible ones once
// per process (Arial and the old dialog fonts to Liberation Sans).
void installFontSubstitutes();

} // namespace report
