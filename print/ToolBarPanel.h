#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

class QFrame;
class QHBoxLayout;
class QSize;
class QWidget;

namespace ui {
class SpeedButton;
}

// The white tool-bar strip at the top of the report and plain windows: a
// 5-pixel margin strip, the row of buttons and a separator line under it.
// The pieces are children of the form; this only keeps pointers to them.
class ToolBarPanel {
public:
    // Builds the strip at the top of `form` (which gets a vertical layout
    // whose remaining space is left to the form's own controls).
    explicit ToolBarPanel(QWidget& form);

    QFrame* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

    // Appends a 65 x 26 button (caption under the glyph, bold navy).
    ui::SpeedButton* addButton(const QString& name, const QString& caption, const QString& hint,
                               QStyle::StandardPixmap glyph);
    ui::SpeedButton* addButton(const QString& name, const QString& caption, const QString& hint,
                               const QIcon& glyph);
    // Appends a divider of `width` pixels.
    QFrame* addDivider(const QString& name, int width);
    // Appends a white spacer of `width` pixels.
    QWidget* addSpacer(const QString& name, int width);

private:
    void append(QWidget* item);

    QHBoxLayout* row_ = nullptr;
};
