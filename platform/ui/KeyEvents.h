#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace ui {

// A control's own key events, as a layout binds them: OnKeyDown sees every
// key pressed (Qt key code and modifiers); OnKeyPress sees each character
// typed (a printable character or Backspace) and discards it by clearing
// it. Both run through the application object's guard and come after the
// form's key preview. Keys that type nothing (caret moves, Delete, function
// keys, Ctrl combinations) never reach OnKeyPress, so the control's own
// editing keys keep working.
class KeyEvents : public QObject {
    Q_OBJECT
public:
    using KeyDown = std::function<void(QObject* Sender, int Key, Qt::KeyboardModifiers Shift)>;
    using KeyPress = std::function<void(QObject* Sender, QChar& Key)>;

    // The events of `control`, made on first use and owned by the control.
    static KeyEvents& of(QWidget& control);

    KeyDown OnKeyDown;
    KeyPress OnKeyPress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyEvents(QWidget& control);
};

} // namespace ui
