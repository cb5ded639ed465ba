#include "DateEdit.h"

#include <QFocusEvent>
#include <QTimer>

namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
}

std::optional<QDate> DateEdit::parse(const QString& displayText)
{
    const QDate date = QDate::fromString(displayText, kFormat);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> DateEdit::date() const
{
    if (isBlank())
        return std::nullopt;
    if (const std::optional<QDate> typed = parse(displayText()))
        return typed;
    return held_;
}

void DateEdit::setDate(const std::optional<QDate>& date)
{
    held_ = date && date->isValid() ? date : std::nullopt;
    setText(held_ ? held_->toString(kFormat) : QString());
}

bool DateEdit::isBlank() const
{
    for (const QChar c : displayText()) {
        if (c.isDigit())
            return false;
    }
    return true;
}

bool DateEdit::hasInvalidText() const
{
    return !isBlank() && !parse(displayText());
}

void DateEdit::commit()
{
    if (!hasInvalidText())
        setDate(date());
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A blank field is typed from its first position, wherever it was clicked;
    // QLineEdit places the caret after the focus event, so this waits a turn.
    if (isBlank())
        QTimer::singleShot(0, this, [this] {
            if (isBlank())
                setCursorPosition(0);
        });
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    // Switching windows or opening a menu is no leaving.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        commit();
    QLineEdit::focusOutEvent(event);
}
