#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ui {

void QtClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace ui
