#include "PageRenderer.h"

#include "platform/files/OutputFile.h"

#include "Document.h"
#include "Error.h"
#include "PdfWriter.h"

#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace report {
namespace {

constexpr double kMmPerInch = 25.4;

} // namespace

QPageLayout pageLayoutOf(const Document& document)
{
    const QSizeF size = document.pageSize;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

namespace {

// Millimetres to the device's pixels.
class Scale {
public:
    explicit Scale(const QPaintDevice& device)
        : x_(device.logicalDpiX() / kMmPerInch), y_(device.logicalDpiY() / kMmPerInch),
          dpiY_(device.logicalDpiY()) {}
    QRectF rect(const QRectF& r) const
    {
        return QRectF(r.x() * x_, r.y() * y_, r.width() * x_, r.height() * y_);
    }
    QPointF point(const QPointF& p) const { return QPointF(p.x() * x_, p.y() * y_); }
    double points(double pt) const { return pt * dpiY_ / 72.0; }

private:
    double x_;
    double y_;
    double dpiY_;
};

// Draws texts as glyph runs of the document's fonts at the device's size,
// shaped once per distinct text: report pages repeat the same few texts
// (dates, zero amounts, captions) and the PDF engine takes glyph runs
// without laying them out again. A text with a character the font lacks is
// drawn through the painter, which falls back to another font.
class TextPainter {
public:
    TextPainter(const Document& document, const QPaintDevice& device)
    {
        const double pixelsPerPoint = device.logicalDpiY() / 72.0;
        for (const ReportFont& f : document.fonts) {
            const QFont font = f.toQFont();
            QRawFont raw = QRawFont::fromFont(font);
            raw.setPixelSize(f.pointSize * pixelsPerPoint);
            fonts_.push_back({font, raw, f.underline, {}});
        }
    }

    void draw(QPainter& painter, int fontIndex, const QRectF& rect, Qt::Alignment alignment, const QString& text)
    {
        Font& font = fonts_[fontIndex];
        auto it = font.shaped.find(text);
        if (it == font.shaped.end())
            it = font.shaped.insert(text, shape(font, text));
        const Shaped& shaped = *it;
        if (shaped.glyphs.isEmpty()) {
            painter.setFont(font.font);
            painter.drawText(rect, int(alignment) | Qt::TextDontClip | Qt::TextSingleLine, text);
            return;
        }
        double x = rect.left();
        if (alignment & Qt::AlignRight)
            x = rect.right() - shaped.width;
        else if (alignment & Qt::AlignHCenter)
            x = rect.left() + (rect.width() - shaped.width) / 2;
        painter.drawGlyphRun(QPointF(x, rect.top() + font.raw.ascent()), shaped.glyphs);
    }

private:
    struct Shaped {
        QGlyphRun glyphs; // empty: draw through the painter
        double width = 0;
    };
    struct Font {
        QFont font;
        QRawFont raw;
        bool underline;
        QHash<QString, Shaped> shaped;
    };

    static Shaped shape(const Font& font, const QString& text)
    {
        Shaped shaped;
        if (!font.raw.isValid())
            return shaped;
        const QList<quint32> indexes = font.raw.glyphIndexesForString(text);
        for (int i = 0; i < indexes.size(); ++i)
            if (indexes[i] == 0 && !text.at(i).isSpace())
                return shaped;
        const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(indexes);
        QList<QPointF> positions;
        positions.reserve(advances.size());
        double x = 0;
        for (const QPointF& advance : advances) {
            positions << QPointF(x, 0);
            x += advance.x();
        }
        shaped.glyphs.setRawFont(font.raw);
        shaped.glyphs.setGlyphIndexes(indexes);
        shaped.glyphs.setPositions(positions);
        shaped.glyphs.setUnderline(font.underline);
        shaped.width = x;
        return shaped;
    }

    std::vector<Font> fonts_;
};

void drawCheckBox(QPainter& painter, const QRectF& box, bool checked, double pen)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, pen));
    painter.drawRect(box);
    if (!checked)
        return;
    const double w = box.width();
    const double h = box.height();
    QPainterPath tick;
    tick.moveTo(box.left() + 0.2 * w, box.top() + 0.5 * h);
    tick.lineTo(box.left() + 0.42 * w, box.top() + 0.75 * h);
    tick.lineTo(box.left() + 0.8 * w, box.top() + 0.25 * h);
    painter.setPen(QPen(Qt::black, std::max(pen * 2, w * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
}

} // namespace

namespace {

void drawItems(QPainter& painter, const Document& document, int pageIndex, TextPainter& texts)
{
    if (pageIndex < 0 || pageIndex >= document.pageCount())
        return;
    const Scale scale(*painter.device());
    QColor currentPen;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const Page page = document.page(pageIndex);
    for (const DrawItem& item : page.items) {
        const QRectF rect = scale.rect(item.rect);
        switch (item.kind) {
        case DrawItem::Kind::Text:
        case DrawItem::Kind::PageText: {
            if (item.color != currentPen || painter.pen().style() != Qt::SolidLine) {
                painter.setPen(item.color);
                currentPen = item.color;
            }
            const QString text = item.kind == DrawItem::Kind::Text
                ? item.text : document.pageText(item.variable, pageIndex);
            texts.draw(painter, item.font, rect, item.alignment, text);
            break;
        }
        case DrawItem::Kind::Line:
            painter.setPen(QPen(item.color, std::max(1.0, scale.points(item.penPoints)), Qt::SolidLine, Qt::FlatCap));
            currentPen = QColor();
            painter.drawLine(scale.point(item.rect.topLeft()), scale.point(item.rect.bottomRight()));
            break;
        case DrawItem::Kind::Rect:
            painter.setBrush(item.color);
            if (item.outline)
                painter.setPen(QPen(Qt::black, std::max(1.0, scale.points(item.penPoints))));
            else
                painter.setPen(Qt::NoPen);
            painter.drawRect(rect);
            currentPen = QColor();
            break;
        case DrawItem::Kind::Image:
            painter.drawImage(rect, document.images[item.image]);
            break;
        case DrawItem::Kind::CheckBox:
            drawCheckBox(painter, rect, item.checked, std::max(1.0, scale.points(item.penPoints)));
            currentPen = QColor();
            break;
        }
    }
    painter.restore();
}

} // namespace

void drawPage(QPainter& painter, const Document& document, int pageIndex)
{
    TextPainter texts(document, *painter.device());
    drawItems(painter, document, pageIndex, texts);
}

QImage renderPage(const Document& document, int pageIndex, double dpi)
{
    const QSizeF mm = document.pageSize;
    QImage image(qMax(1, qRound(mm.width() / kMmPerInch * dpi)), qMax(1, qRound(mm.height() / kMmPerInch * dpi)),
                 QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / kMmPerInch * 1000.0);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, document, pageIndex);
    return image;
}

void drawPages(QPainter& painter, const Document& document, int firstIndex, int lastIndex,
               const std::function<void()>& newPage)
{
    TextPainter texts(document, *painter.device());
    for (int page = firstIndex; page <= lastIndex; ++page) {
        if (page > firstIndex)
            newPage();
        drawItems(painter, document, page, texts);
    }
}

void writePdf(const Document& document, const QString& fileName)
{
    if (fileName.isEmpty())
        throw Error(QStringLiteral("Arquivo PDF não informado"));
    // Written aside and put in place at the end: a failed export leaves the
    // file that was there before untouched.
    files::OutputFile file(fileName);
    writePdfToOutput(document, file);
}

void writePdfToOutput(const Document& document, files::OutputFile& file)
{
    try {
        writePdfFile(document, file.device());
    } catch (const Error&) {
        file.check(); // the device's cause ("sem espaço no disco") says more
        throw;
    }
    file.commit();
}

} // namespace report
