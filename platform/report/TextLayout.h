#pragma once

#include "ReportFont.h"

#include <QHash>
#include <QImage>
#include <QStringList>

#include <array>
#include <deque>
#include <memory>

class QFontMetricsF;

namespace report {

// Measures and wraps text at one fixed high resolution, so that a page laid
// out once draws the same lines on the screen, the printer and in a PDF.
class TextLayout {
public:
    static constexpr int kDpi = 1200;

    TextLayout();
    ~TextLayout();

    double widthMm(const ReportFont& font, const QString& text) const;
    double lineHeightMm(const ReportFont& font) const;
    double ascentMm(const ReportFont& font) const;
    // `font` at the largest size (in tenths of a point, down to one point)
    // at which `text` fits `widthMm`; `font` itself when the text fits.
    ReportFont fittingFont(const ReportFont& font, const QString& text, double widthMm) const;
    // Breaks at spaces (a word longer than the width is cut by characters)
    // and at line breaks.
    QStringList wrap(const ReportFont& font, const QString& text, double widthMm) const;

private:
    // Widths of texts made only of digits and the separators of numbers and
    // dates: in fonts that do not kern these, such a text is as wide as its
    // characters together, which is cheaper to add up than to shape.
    struct PlainWidths {
        bool checked = false;
        bool additive = false;
        std::array<double, 128> advance{}; // of each plain character, in dots
    };
    struct Measures {
        ReportFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        double lineHeightMm; // asked for by every text item: kept, not measured again
        PlainWidths plain;
        QHash<QString, double> widths; // in dots, of texts measured before
    };
    Measures& measures(const ReportFont& font) const;
    const QFontMetricsF& metrics(const ReportFont& font) const { return *measures(font).metrics; }
    static void checkPlainWidths(Measures& measures);
    static double widthDots(Measures& measures, const QString& text);

    QImage device_;
    // Measures stay where they are while more are added: a std::deque.
    mutable std::deque<Measures> cache_;
};

} // namespace report
