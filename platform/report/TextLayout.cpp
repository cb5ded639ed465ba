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
// Characters of numbers and dates as masks print them.
constexpr char kPlainCharacters[] = "0123456789.,-+/:() ";
// Texts measured once are remembered per font up to this many; then the
// memory starts afresh (a long report's amounts seldom repeat).
constexpr qsizetype kRememberedWidthsAtMost = 1 << 16;

constexpr std::array<bool, 128> kIsPlain = [] {
    std::array<bool, 128> table{};
    for (const char c : kPlainCharacters)
        if (c != 0)
            table[size_t(c)] = true;
    return table;
}();

bool isPlain(char16_t c)
{
    return c < kIsPlain.size() && kIsPlain[c];
}
} // namespace

TextLayout::TextLayout() : device_(1, 1, QImage::Format_ARGB32)
{
    const int dotsPerMeter = qRound(kDpi / kMmPerInch * 1000.0);
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

TextLayout::~TextLayout() = default;

TextLayout::Measures& TextLayout::measures(const ReportFont& font) const
{
    for (Measures& m : cache_)
        if (m.font == font)
            return m;
    auto metrics = std::make_unique<QFontMetricsF>(font.toQFont(), &device_);
    const double lineHeight = metrics->height() * kMmPerInch / kDpi;
    Measures& added = cache_.emplace_back();
    added.font = font;
    added.metrics = std::move(metrics);
    added.lineHeightMm = lineHeight;
    return added;
}

// Whether the font sets every pair of plain characters at the sum of their
// own advances (no kerning between them); then so is every plain text.
void TextLayout::checkPlainWidths(Measures& m)
{
    m.plain.checked = true;
    const QString characters = QString::fromLatin1(kPlainCharacters);
    for (const QChar c : characters)
        m.plain.advance[c.unicode()] = m.metrics->horizontalAdvance(QString(c));
    for (const QChar a : characters)
        for (const QChar b : characters)
            if (m.metrics->horizontalAdvance(QString(a) + b)
                != m.plain.advance[a.unicode()] + m.plain.advance[b.unicode()])
                return;
    m.plain.additive = true;
}

double TextLayout::widthDots(Measures& m, const QString& text)
{
    bool plain = !text.isEmpty();
    for (const QChar c : text)
        if (!isPlain(c.unicode())) {
            plain = false;
            break;
        }
    if (plain) {
        if (!m.plain.checked)
            checkPlainWidths(m);
        if (m.plain.additive) {
            double width = 0;
            for (const QChar c : text)
                width += m.plain.advance[c.unicode()];
            return width;
        }
    }
    if (const auto it = m.widths.constFind(text); it != m.widths.constEnd())
        return it.value();
    if (m.widths.size() >= kRememberedWidthsAtMost)
        m.widths.clear();
    const double width = m.metrics->horizontalAdvance(text);
    m.widths.insert(text, width);
    return width;
}

double TextLayout::widthMm(const ReportFont& font, const QString& text) const
{
    return widthDots(measures(font), text) * kMmPerInch / kDpi;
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
