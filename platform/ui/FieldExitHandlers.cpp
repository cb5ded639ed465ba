#include "FieldExitHandlers.h"

#include "Application.h"

#include <QFocusEvent>
#include <QWidget>

#include <algorithm>

namespace ui {

FieldExitHandlers::FieldExitHandlers(QObject* parent) : QObject(parent) {}

void FieldExitHandlers::set(QWidget& field, NotifyEvent handler)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.field == &field; });
    if (it != entries_.end()) {
        it->handler = std::move(handler);
        return;
    }
    entries_.push_back(Entry{&field, std::move(handler)});
    field.installEventFilter(this);
}

bool FieldExitHandlers::has(const QWidget& field) const
{
    return find(&field) != nullptr;
}

const FieldExitHandlers::Entry* FieldExitHandlers::find(const QObject* field) const
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.field == field; });
    return it == entries_.end() ? nullptr : &*it;
}

void FieldExitHandlers::leaveActiveControl(QWidget& form)
{
    QWidget* field = form.focusWidget();
    if (!field || field == &form)
        return;
    if (const Entry* entry = find(field); entry && entry->handler)
        entry->handler(field); // a refusal leaves here, with the focus kept
    leaving_ = field;
    field->clearFocus();
    leaving_ = nullptr;
}

bool FieldExitHandlers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut || watched == leaving_)
        return QObject::eventFilter(watched, event);
    // Switching to another application or opening a popup is no exit.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QObject::eventFilter(watched, event);
    if (const Entry* entry = find(watched); entry && entry->handler) {
        NotifyEvent handler = entry->handler; // the handler may replace itself
        Application::instance().run(watched, [&] { handler(watched); });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
