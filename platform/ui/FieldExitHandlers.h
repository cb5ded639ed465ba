#pragma once

#include "NotifyEvent.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace ui {

// The exit handlers of a form's fields: each runs when the focus leaves its
// field (through the application object's guard, like any handler), and the
// form can run the focused field's handler itself before an action, so that
// a refusal (an exception) stops the action.
class FieldExitHandlers : public QObject {
    Q_OBJECT
public:
    explicit FieldExitHandlers(QObject* parent = nullptr);

    // One handler per field; setting it again replaces it.
    void set(QWidget& field, NotifyEvent handler);
    bool has(const QWidget& field) const;

    // Clears the form's active control: runs the exit handler of the field
    // that has the form's focus (an exception goes to the caller and the
    // field keeps the focus), then takes the focus off the field without
    // running the handler a second time.
    void leaveActiveControl(QWidget& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> field;
        NotifyEvent handler;
    };
    const Entry* find(const QObject* field) const;

    std::vector<Entry> entries_;
    QPointer<QWidget> leaving_; // field being cleared by leaveActiveControl
};

} // namespace ui
