#include "SpeedButton.h"

#include "Application.h"
#include "WindowFont.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace ui {

namespace {

// The glyph stays recognisable down to this size; below it the caption wins.
constexpr int kMinGlyph = 8;

} // namespace

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] {
        Application::instance().run(this, [this] {
            if (OnClick)
                OnClick(this);
        });
    });
}

void SpeedButton::setToolBarLook(const QSize& size, int fontPixelHeight)
{
    setFixedSize(size);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFont(windowFont(fontPixelHeight, true));
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, QColor(Qt::darkBlue)); // navy
    setPalette(p);
    toolBarLook_ = true;
}

QRect SpeedButton::captionRect() const
{
    const int line = fontMetrics().height();
    return QRect(0, height() - line - 1, width(), line);
}

QRect SpeedButton::glyphRect() const
{
    // The icon size asked for, shrunk to the room above the caption.
    const int room = captionRect().top() - 1;
    const int side = std::max(kMinGlyph, std::min(room, iconSize().height()));
    return QRect((width() - side) / 2, std::max(1, (room - side) / 2 + 1), side, side);
}

void SpeedButton::paintEvent(QPaintEvent* event)
{
    if (!toolBarLook_) {
        QToolButton::paintEvent(event);
        return;
    }
    // The style's tool button puts margins around glyph and caption that a
    // 26-pixel button has no room for, and clips the caption's descenders
    // and accelerator underlines: the panel is the style's, the contents
    // are laid out here.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QRect glyph = glyphRect();
    icon().paint(&painter, glyph, Qt::AlignCenter, mode);

    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, QPalette::ButtonText));
    painter.drawText(captionRect(), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                     text());
}

} // namespace ui
