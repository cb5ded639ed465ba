#include "C_Global_Form5.h"

#include "platform/ui/WindowFont.h"

#include <QScreen>
#include <QShowEvent>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QWidget(parent, Qt::Window), ToolBar(*this)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    // Single fixed border.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(398, 210);
    setFont(ui::windowFont(11));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    Panel_Separator_1 = ToolBar.addSpacer(QStringLiteral("Panel_Separator_1"), 1);
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (centred_ || event->spontaneous())
        return;
    centred_ = true; // centred on the screen when first shown
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
