#include "TextLayout.h"

#include <QFontMetricsF>

namespace report {
namespace {
constexpr double kMmPerInch = 25.4;
}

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
