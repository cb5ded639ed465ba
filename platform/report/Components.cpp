#include "Components.h"

#include "DataPipeline.h"
#include "TextLayout.h"

#include "platform/text/Masks.h"

namespace report {
namespace {

DataPipeline* sourceOf(DataPipeline* own, const RenderContext& context)
{
    return own ? own : context.pipeline;
}

QVariant fieldValue(DataPipeline* pipeline, const QString& field)
{
    return pipeline ? pipeline->value(field) : QVariant();
}

// The longest part of `text` that fits `width`: its start, or its end for
// right-aligned text.
QString cutToWidth(const TextLayout& layout, const ReportFont& font, const QString& text, double width, bool keepEnd)
{
    if (layout.widthMm(font, text) <= width)
        return text;
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype mid = (fits + tooLong) / 2;
        const QString part = keepEnd ? text.right(mid) : text.left(mid);
        (layout.widthMm(font, part) <= width ? fits : tooLong) = mid;
    }
    return keepEnd ? text.right(fits) : text.left(fits);
}

} // namespace

void TextComponent::emitText(RenderContext& context, QString text, std::vector<DrawItem>& out, bool fitNow) const
{
    if (clipToFrame && !autoSize)
        text = cutToWidth(context.layout, font, text, frame.width(), (alignment & Qt::AlignRight) != 0);
    if (text.isEmpty())
        return;
    QRectF rect = frame;
    ReportFont printed = font;
    if (shrinkToFit && !autoSize && fitNow) {
        printed = context.layout.fittingFont(font, text, frame.width());
        // The smaller text stands on the baseline the design's size has.
        rect.translate(0, context.layout.ascentMm(font) - context.layout.ascentMm(printed));
    }
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.font = context.document.fontIndex(printed);
    item.alignment = alignment | Qt::AlignTop;
    item.color = font.color;
    rect.setHeight(std::max(frame.height(), context.layout.lineHeightMm(printed)));
    if (autoSize) {
        const double width = context.layout.widthMm(font, text);
        if (alignment & Qt::AlignRight)
            rect.setLeft(frame.right() - width);
        else
            rect.setWidth(width);
    }
    item.rect = rect;
    item.text = std::move(text);
    out.push_back(std::move(item));
}

void Label::render(RenderContext& context, std::vector<DrawItem>& out) const
{
    emitText(context, caption, out);
}

void DBText::render(RenderContext& context, std::vector<DrawItem>& out) const
{
    const QVariant value = fieldValue(sourceOf(pipeline, context), field);
    emitText(context, parsedMask_.of(mask).format(value, context.format), out);
}

void Memo::render(RenderContext& context, std::vector<DrawItem>& out) const
{
    const QString content = field.isEmpty()
        ? text : ui::plainText(fieldValue(sourceOf(pipeline, context), field), context.format);
    const QStringList lines = wordWrap ? context.layout.wrap(font, content, frame.width())
                                       : QString(content).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    const double lineHeight = context.layout.lineHeightMm(font);
    const int fitting = std::max(1, static_cast<int>(frame.height() / lineHeight + 1e-6));
    const int shown = stretch ? static_cast<int>(lines.size()) : std::min<int>(lines.size(), fitting);
    const int fontIndex = context.document.fontIndex(font);
    for (int i = 0; i < shown; ++i) {
        if (lines[i].isEmpty())
            continue;
        DrawItem item;
        item.kind = DrawItem::Kind::Text;
        item.font = fontIndex;
        item.alignment = alignment | Qt::AlignTop;
        item.color = font.color;
        item.text = lines[i];
        item.rect = QRectF(frame.left(), frame.top() + i * lineHeight, frame.width(), lineHeight);
        out.push_back(std::move(item));
    }
}

void Image::render(RenderContext& context, std::vector<DrawItem>& out) const
{
    if (picture.isNull())
        return;
    DrawItem item;
    item.kind = DrawItem::Kind::Image;
    item.image = context.document.imageIndex(picture);
    QRectF rect = frame;
    if (!stretch) {
        // Unstretched pictures keep their size at the screen's 96 dpi.
        const QSizeF natural(picture.width() * 25.4 / 96.0, picture.height() * 25.4 / 96.0);
        rect.setSize(natural);
        if (center)
            rect.moveCenter(frame.center());
    }
    item.rect = rect;
    out.push_back(std::move(item));
}

void Line::render(RenderContext&, std::vector<DrawItem>& out) const
{
    DrawItem item;
    item.kind = DrawItem::Kind::Line;
    item.penPoints = static_cast<float>(weightPoints);
    item.color = color;
    switch (position) {
    case Position::Top:
        item.rect = QRectF(frame.topLeft(), QSizeF(frame.width(), 0));
        break;
    case Position::Bottom:
        item.rect = QRectF(frame.bottomLeft(), QSizeF(frame.width(), 0));
        break;
    case Position::Left:
        item.rect = QRectF(frame.topLeft(), QSizeF(0, frame.height()));
        break;
    case Position::Right:
        item.rect = QRectF(frame.topRight(), QSizeF(0, frame.height()));
        break;
    }
    out.push_back(std::move(item));
}

void Shape::render(RenderContext&, std::vector<DrawItem>& out) const
{
    DrawItem item;
    item.kind = DrawItem::Kind::Rect;
    item.rect = frame;
    item.color = fill;
    item.outline = outline;
    item.penPoints = static_cast<float>(outlinePoints);
    out.push_back(std::move(item));
}

void TmyCheckBox::emitBox(std::vector<DrawItem>& out, bool isChecked) const
{
    const double side = std::min(frame.width(), frame.height());
    DrawItem item;
    item.kind = DrawItem::Kind::CheckBox;
    item.rect = QRectF(frame.topLeft(), QSizeF(side, side));
    item.checked = isChecked;
    item.penPoints = 0.5f;
    out.push_back(std::move(item));
}

void TmyCheckBox::render(RenderContext&, std::vector<DrawItem>& out) const
{
    emitBox(out, checked);
}

void TmyDBCheckBox::render(RenderContext& context, std::vector<DrawItem>& out) const
{
    const QVariant value = fieldValue(sourceOf(pipeline, context), field);
    emitBox(out, ui::plainText(value, context.format) == QLatin1String("1"));
}

void SystemVariable::render(RenderContext& context, std::vector<DrawItem>& out) const
{
    if (kind == Kind::PrintDateTime) {
        emitText(context, ui::formatDateTime(mask, context.document.printedAt, context.format), out);
        return;
    }
    // The text is known only when the page is drawn: keep a placeholder,
    // fitted to the frame once the page count is known.
    const auto before = out.size();
    emitText(context, QStringLiteral("Página 00000 de 00000"), out, false);
    if (out.size() == before)
        return;
    DrawItem& item = out.back();
    item.kind = DrawItem::Kind::PageText;
    item.shrinkToFit = shrinkToFit && !autoSize;
    item.variable = kind == Kind::PageNumber ? PageVariable::PageNumber
                  : kind == Kind::PageCount  ? PageVariable::PageCount
                                             : PageVariable::PageNofM;
    item.text.clear();
}

void DBCalc::accumulate(DataPipeline& reportPipeline)
{
    if (!readsField())
        total_.add(QVariant(qlonglong(1)));
    else
        add(sourceOf(reportPipeline).value(field));
}

void DBCalc::add(const QVariant& fieldValue)
{
    if (kind == Kind::Count) {
        if (fieldValue.isValid() && !fieldValue.isNull())
            total_.add(QVariant(qlonglong(1)));
    } else {
        total_.add(fieldValue);
    }
}

void DBCalc::render(RenderContext& context, std::vector<DrawItem>& out) const
{
    emitText(context, parsedMask_.of(mask).formatDecimal(total_.toDecimalText(), context.format), out);
}

} // namespace report
