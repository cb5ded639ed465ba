#include "SpeedButton.h"

#include "Application.h"
#include "WindowFont.h"

namespace ui {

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
}

} // namespace ui
