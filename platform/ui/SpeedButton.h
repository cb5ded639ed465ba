#pragma once

#include "NotifyEvent.h"

#include <QToolButton>

namespace ui {

// A flat tool-bar button that never takes the focus (so clicking it leaves
// the field being edited focused) and whose click runs the replaceable
// OnClick event through the application object's guard. Forms bind and
// re-bind OnClick the way a layout binds a handler.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    // Caption under the glyph, bold navy, fixed size: the look of the
    // windows' tool bars.
    void setToolBarLook(const QSize& size, int fontPixelHeight = 11);

    // In the tool-bar look: where the caption goes (one whole line of the
    // font, underlined accelerator included, at the bottom) and the glyph
    // (in the rest, above it, never overlapping it).
    QRect captionRect() const;
    QRect glyphRect() const;

    NotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool toolBarLook_ = false;
};

} // namespace ui
