#include "ModalRunner.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

// Ends the nested loop when the watched window hides (closing hides it too).
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget& window, QEventLoop& loop) : loop_(loop) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

} // namespace

int EventLoopModalRunner::runModal(QWidget& window)
{
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        return dialog->exec();

    QPointer<QWidget> guard(&window);
    const Qt::WindowModality before = window.windowModality();
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    HideWatcher watcher(window, loop);
    window.show();
    loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(before);
    }
    return 0;
}

} // namespace ui
