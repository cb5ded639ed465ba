#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace ui {

// One long task's progress as the user sees it; gone when destroyed.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` steps of the total are finished. False once the user has asked
    // to cancel: the task then stops and undoes what it made.
    virtual bool advance(int done) = 0;
};

// Progress dialogs with a cancel button. Windows show long work through this
// interface so that tests can watch it and cancel without a person.
class ProgressDialogs {
public:
    virtual ~ProgressDialogs() = default;
    // A dialog over `parent` (null: the active window) for `total` steps.
    virtual std::unique_ptr<Progress> start(QWidget* parent, const QString& caption, const QString& text,
                                            int total) = 0;
};

// QProgressDialog, modal to the application, shown once the task has run
// for half a second; "Cancelar" asks the task to stop.
class QtProgressDialogs : public ProgressDialogs {
public:
    std::unique_ptr<Progress> start(QWidget* parent, const QString& caption, const QString& text,
                                    int total) override;
};

} // namespace ui
