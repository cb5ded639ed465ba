#pragma once

class QWidget;

namespace ui {

// Shows a window modally and returns when it closes. Windows run their modal
// windows through this interface so that tests can drive them without a
// person.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Returns the dialog's result for a QDialog, 0 for any other window.
    virtual int runModal(QWidget& window) = 0;
};

// Runs a nested event loop until the window is hidden or closed.
class EventLoopModalRunner : public ModalRunner {
public:
    int runModal(QWidget& window) override;
};

} // namespace ui
