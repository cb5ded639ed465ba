#include "TextLayout.h"

#include <QFontMetricsF>

#include <cmath>

namespace report {
namespace {
constexpr double kMmPerInch = 25.4;
// Sizes a text shrinks to, so that the few texts that shrink add few sizes
// of a font to a document.
constexpr double kShrinkStep = 0.1;
constexpr double kSmallestSize = 1.0;
} // namespace

TextLayout::TextLayout() : device_(1, 1, QImage::Format_ARGB32)
{
    const int dotsPerMeter = qRound(kDpi / kMmPerInch * 1000.0);
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

TextLayout::~TextLayout() = default;

const TextLayout::Measures& TextLayout::measures(const ReportFont& font) const
{
    for (const Measures& m : cache_)
        if (m.font == font)
            return m;
    auto metrics = std::make_unique<QFontMetricsF>(font.toQFont(), &device_);
    const double lineHeight = metrics->height() * kMmPerInch / kDpi;
    cache_.push_back({font, std::move(metrics), lineHeight});
    return cache_.back();
}

double TextLayout::widthMm(const ReportFont& font, const QString& text) const
{
    return metrics(font).horizontalAdvance(text) * kMmPerInch / kDpi;
}

double TextLayout::lineHeightMm(const ReportFont& font) const
{
    return measures(font).lineHeightMm;
}

double TextLayout::ascentMm(const ReportFont& font) const
{
    return metrics(font).ascent() * kMmPerInch / kDpi;
}

ReportFont TextLayout::fittingFont(const ReportFont& font, const QString& text, double widthMm) const
{
    const double natural = this->widthMm(font, text);
    if (natural <= widthMm || natural <= 0)
        return font;
    // Unhinted widths grow with the size: start from the proportional size
    // and step down while rounding leaves the text a little too wide.
    ReportFont smaller = font;
    double size = std::max(std::floor(font.pointSize * widthMm / natural / kShrinkStep) * kShrinkStep, kSmallestSize);
    for (;; size -= kShrinkStep) {
        smaller.pointSize = std::round(size * 10) / 10;
        if (smaller.pointSize <= kSmallestSize || this->widthMm(smaller, text) <= widthMm)
            return smaller;
    }
}

QStringList TextLayout::wrap(const ReportFont& font, const QString& text, double widthMm) const
{
    const QFontMetricsF& fm = metrics(font);
    const double limit = widthMm * kDpi / kMmPerInch;
    QStringList lines;
    for (const QString& paragraph : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line.clear();
            // A word wider than the frame is cut where it overflows.
            QString rest = word;
            while (fm.horizontalAdvance(rest) > limit && rest.size() > 1) {
                int fit = 1;
                while (fit < rest.size() && fm.horizontalAdvance(rest.left(fit + 1)) <= limit)
                    ++fit;
                lines << rest.left(fit);
                rest = rest.mid(fit);
            }
            line = rest;
        }
        lines << line;
    }
    return lines;
}

} // namespace report
