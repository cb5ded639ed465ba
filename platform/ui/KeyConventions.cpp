#include "KeyConventions.h"

#include "Application.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace ui {

QList<QKeySequence> enterShortcuts()
{
    return {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
}

namespace {

constexpr char16_t kEnter = 13;
const char* const kOwnEnterProperty = "veltaHandlesOwnEnter";

bool isMemo(const QWidget& w)
{
    return qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QTextEdit*>(&w);
}

bool takesTabFocus(const QWidget& w, const QWidget& window)
{
    return (w.focusPolicy() & Qt::TabFocus) && w.isEnabled() && w.isVisibleTo(&window) && !w.focusProxy();
}

} // namespace

KeyPreview::KeyPreview(QWidget& form, Handler onKeyPress)
    : QObject(&form), form_(&form), onKeyPress_(std::move(onKeyPress))
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    follow(QApplication::focusWidget());
}

KeyPreview::~KeyPreview()
{
    if (watched_)
        watched_->removeEventFilter(this);
}

void KeyPreview::follow(QWidget* now)
{
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = nullptr;
    if (now && form_ && (now == form_ || form_->isAncestorOf(now))) {
        watched_ = now;
        now->installEventFilter(this);
    }
}

QChar KeyPreview::typedCharacter(const QKeyEvent& event)
{
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
        !(event.modifiers() & Qt::ControlModifier))
        return QChar(kEnter);
    const QString text = event.text();
    return text.isEmpty() ? QChar() : text.front();
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != watched_)
        return QObject::eventFilter(watched, event);
    QChar key = typedCharacter(*static_cast<QKeyEvent*>(event));
    if (key.isNull())
        return false;
    QWidget& focused = *watched_;
    bool handled = false;
    Application::instance().run(form_, [&] {
        onKeyPress_(focused, key);
        handled = true;
    });
    // A handler that raised ends the key there.
    return !handled || key.isNull();
}

EnterAction enterActionFor(const QWidget& focused, EnterRules rules)
{
    if (isMemo(focused))
        return EnterAction::LeaveAlone;
    if (handlesOwnEnter(focused))
        return rules.suiteGridsKeepEnter ? EnterAction::LeaveAlone : EnterAction::NextControl;
    if (qobject_cast<const QTableView*>(&focused))
        return EnterAction::GridColumn;
    return EnterAction::NextControl;
}

void applyEnterConvention(QWidget& focused, QChar& key, EnterRules rules)
{
    if (key != QChar(kEnter))
        return;
    switch (enterActionFor(focused, rules)) {
    case EnterAction::NextControl:
        key = QChar();
        focusNextControl(focused);
        break;
    case EnterAction::GridColumn:
        moveGridColumn(static_cast<QTableView&>(focused));
        break;
    case EnterAction::LeaveAlone:
        break;
    }
}

void focusNextControl(QWidget& from)
{
    QWidget& window = *from.window();
    for (QWidget* w = from.nextInFocusChain(); w && w != &from; w = w->nextInFocusChain()) {
        if (w->window() == &window && takesTabFocus(*w, window)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void moveGridColumn(QTableView& grid)
{
    const QAbstractItemModel* model = grid.model();
    if (!model || model->columnCount() == 0 || model->rowCount() == 0)
        return;
    const QModelIndex current = grid.currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : 0;
    const int next = column >= model->columnCount() - 1 ? 0 : column + 1;
    grid.setCurrentIndex(model->index(row, next));
}

void setHandlesOwnEnter(QWidget& widget)
{
    widget.setProperty(kOwnEnterProperty, true);
}

bool handlesOwnEnter(const QWidget& widget)
{
    return widget.property(kOwnEnterProperty).toBool();
}

bool isActionShortcut(const QKeyEvent& event, const QList<QAction*>& actions)
{
    if (event.type() != QEvent::ShortcutOverride)
        return false;
    // The keypad's keys match the shortcuts of the main keys, as the
    // application's shortcut map matches them.
    Qt::KeyboardModifiers modifiers = event.modifiers();
    modifiers.setFlag(Qt::KeypadModifier, false);
    const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(event.key())));
    for (const QAction* action : actions) {
        if (!action->isEnabled())
            continue;
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return false;
}

} // namespace ui
