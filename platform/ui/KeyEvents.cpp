#include "KeyEvents.h"

#include "Application.h"

#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

constexpr char16_t kBackspace = 8;

// The character a key press hands to OnKeyPress; null for keys that type
// none.
QChar typedCharacter(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (event.key() == Qt::Key_Backspace)
        return QChar(kBackspace);
    const QString text = event.text();
    return text.size() == 1 && text.front().isPrint() ? text.front() : QChar();
}

} // namespace

KeyEvents::KeyEvents(QWidget& control) : QObject(&control)
{
    setObjectName(QStringLiteral("KeyEvents"));
    control.installEventFilter(this);
}

KeyEvents& KeyEvents::of(QWidget& control)
{
    if (auto* existing = control.findChild<KeyEvents*>(QStringLiteral("KeyEvents"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new KeyEvents(control); // owned by the control
}

bool KeyEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    bool discard = false;
    Application::instance().run(watched, [&] {
        if (OnKeyDown)
            OnKeyDown(watched, key.key(), key.modifiers());
        QChar typed = typedCharacter(key);
        if (OnKeyPress && !typed.isNull()) {
            OnKeyPress(watched, typed);
            discard = typed.isNull();
        }
    });
    return discard;
}

} // namespace ui
