#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {

namespace {

// Draws the printer on a 16 x 16 grid scaled to `side` pixels.
QPixmap printerPixmap(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 16.0, side / 16.0);
    const QColor outline(0x30, 0x30, 0x40);
    p.setPen(QPen(outline, 1.0));

    // The sheet waiting at the back.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 0.5, 7, 5));
    // The body.
    p.setBrush(QColor(0x90, 0x98, 0xa8));
    p.drawRoundedRect(QRectF(0.5, 5.5, 15, 6), 1.5, 1.5);
    // The printed sheet coming out at the front, with two lines of text.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 9.5, 9, 6));
    p.drawLine(QPointF(5, 12), QPointF(11, 12));
    p.drawLine(QPointF(5, 14), QPointF(9, 14));
    // The power light.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0xa0, 0x40));
    p.drawEllipse(QRectF(12.5, 7, 1.6, 1.6));
    return pixmap;
}

} // namespace

QIcon printerGlyph()
{
    QIcon icon;
    for (int side : {12, 16, 24, 32, 48})
        icon.addPixmap(printerPixmap(side));
    return icon;
}

} // namespace ui
