#include "ToolBarPanel.h"

#include "platform/ui/SpeedButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

void paintWhite(QWidget& w)
{
    QPalette p = w.palette();
    p.setColor(QPalette::Window, Qt::white);
    w.setPalette(p);
    w.setAutoFillBackground(true);
}

} // namespace

ToolBarPanel::ToolBarPanel(QWidget& form)
{
    auto* formLayout = new QVBoxLayout(&form); // owned by the form
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    Panel_ToolBar = new QFrame(&form);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    paintWhite(*Panel_ToolBar);
    formLayout->addWidget(Panel_ToolBar);
    formLayout->addStretch(1);

    auto* panelLayout = new QVBoxLayout(Panel_ToolBar);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    paintWhite(*Panel_TopToolBar);
    panelLayout->addWidget(Panel_TopToolBar);

    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(29);
    paintWhite(*ToolBar1);
    row_ = new QHBoxLayout(ToolBar1);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    row_->addStretch(1);
    panelLayout->addWidget(ToolBar1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    panelLayout->addWidget(Bevel_Panel);
}

void ToolBarPanel::append(QWidget* item)
{
    row_->insertWidget(row_->count() - 1, item); // before the closing stretch
}

ui::SpeedButton* ToolBarPanel::addButton(const QString& name, const QString& caption, const QString& hint,
                                         QStyle::StandardPixmap glyph)
{
    return addButton(name, caption, hint, ToolBar1->style()->standardIcon(glyph));
}

ui::SpeedButton* ToolBarPanel::addButton(const QString& name, const QString& caption, const QString& hint,
                                         const QIcon& glyph)
{
    auto* button = new ui::SpeedButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(glyph);
    button->setToolBarLook(QSize(65, 26)); // glyph and caption share the 26 pixels
    append(button);
    return button;
}

QFrame* ToolBarPanel::addDivider(const QString& name, int width)
{
    auto* divider = new QFrame(ToolBar1);
    divider->setObjectName(name);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(width);
    append(divider);
    return divider;
}

QWidget* ToolBarPanel::addSpacer(const QString& name, int width)
{
    auto* spacer = new QWidget(ToolBar1);
    spacer->setObjectName(name);
    spacer->setFixedWidth(width);
    append(spacer);
    return spacer;
}
