#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QKeyEvent;
class QTableView;
class QWidget;

namespace ui {

// Key preview: the form sees the characters typed into any of its controls
// before the control does. `onKeyPress` receives the focused control and the
// character (Enter is '\r'); clearing the character swallows the key.
// The filter follows the focus, so controls added later are covered too.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QWidget& focused, QChar& key)>;

    KeyPreview(QWidget& form, Handler onKeyPress);
    ~KeyPreview() override;

    // The character a key press types, as the form's key-press event sees
    // it: Enter and Return are '\r' (without Ctrl); null for keys that type
    // nothing (arrows, function keys).
    static QChar typedCharacter(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* now);

    QPointer<QWidget> form_;
    QPointer<QWidget> watched_;
    Handler onKeyPress_;
};

// The shortcuts of an action bound to Enter: Return and the numeric keypad's
// Enter act alike.
QList<QKeySequence> enterShortcuts();

// What Enter does in the focused control of a form.
enum class EnterAction {
    NextControl,  // swallowed; focus moves to the next control in tab order
    GridColumn,   // a data grid moves its selected column; the grid still gets the key
    LeaveAlone,   // a memo breaks the line, a grid of the suite handles it itself
};

// Which controls keep Enter: the print family leaves only memos alone; the
// plain family also leaves the grids of the suite alone.
struct EnterRules {
    bool suiteGridsKeepEnter = false;
};

EnterAction enterActionFor(const QWidget& focused, EnterRules rules);

// The key-press step of the forms' Enter convention: applies the action for
// `focused` when `key` is Enter and clears `key` when it is swallowed.
void applyEnterConvention(QWidget& focused, QChar& key, EnterRules rules);

// Focus to the next control in tab order within the same window (the
// dialog's next-control move), wrapping at the end.
void focusNextControl(QWidget& from);

// The data grid's selected column one to the right, or the first from the
// last.
void moveGridColumn(QTableView& grid);

// Marks the inner control of a grid that handles Enter itself (the grid
// suite's grids).
void setHandlesOwnEnter(QWidget& widget);
bool handlesOwnEnter(const QWidget& widget);

// True when a shortcut-override event is for a shortcut of one of `actions`.
// A control's filter answers such events unaccepted, so that the window's
// menu shortcuts come before the control's own keys (an edit's Ctrl+Z).
bool isActionShortcut(const QKeyEvent& event, const QList<QAction*>& actions);

} // namespace ui
