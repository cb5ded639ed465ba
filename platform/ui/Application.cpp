#include "Application.h"

#include "Abort.h"
#include "Logging.h"

#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

Application* g_current = nullptr;

// What a foreign exception (not derived from std::exception) reads as.
class UnknownError : public std::exception {
public:
    const char* what() const noexcept override { return "Erro desconhecido"; }
};

} // namespace

Application::Application()
    : messages_(std::make_unique<QtMessageBoxes>()),
      clipboard_(std::make_unique<QtClipboard>()),
      modal_(std::make_unique<EventLoopModalRunner>()),
      clock_(std::make_unique<SystemClock>()),
      fileDialogs_(std::make_unique<QtFileDialogs>()),
      documents_(std::make_unique<DesktopDocumentOpener>()),
      progress_(std::make_unique<QtProgressDialogs>())
{
    if (g_current)
        throw std::logic_error("Only one application object may exist at a time");
    g_current = this;
}

Application::~Application()
{
    // Newest first, the reverse of creation, so that later objects that use
    // earlier ones go before them.
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it)
        delete it->data();
    owned_.clear();
    delete mainWindow_.data();
    g_current = nullptr;
}

Application* Application::current()
{
    return g_current;
}

Application& Application::instance()
{
    if (!g_current)
        throw std::logic_error("No application object exists");
    return *g_current;
}

void Application::release(QObject* object)
{
    if (!object)
        return;
    auto it = std::find_if(owned_.begin(), owned_.end(), [object](const QPointer<QObject>& p) { return p == object; });
    if (it == owned_.end())
        return;
    owned_.erase(it);
    delete object;
}

bool Application::owns(const QObject* object) const
{
    return object && std::any_of(owned_.begin(), owned_.end(), [object](const QPointer<QObject>& p) { return p == object; });
}

int Application::ownedCount() const
{
    return static_cast<int>(std::count_if(owned_.begin(), owned_.end(), [](const QPointer<QObject>& p) { return !p.isNull(); }));
}

QWidget& Application::mainWindow()
{
    if (!mainWindow_) {
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("Application"));
        window->setAttribute(Qt::WA_DontShowOnScreen);
        mainWindow_ = window.release(); // deleted by ~Application
    }
    return *mainWindow_;
}

bool Application::hasMainWindow() const
{
    return !mainWindow_.isNull();
}

void Application::handleException(QObject* sender, std::exception_ptr error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        // The silent abort: its message was already shown.
    } catch (const std::exception& e) {
        if (!errorHandler_) {
            showException(e);
            return;
        }
        try {
            errorHandler_(sender, e);
        } catch (const Abort&) {
        } catch (const std::exception& failure) {
            // The handler itself failed (its database is gone, say): the
            // user still reads the error that happened, in the plain box;
            // the handler's own failure is only worth a log line. Nothing
            // is handed to the handler again, so a failing handler cannot
            // loop.
            qCWarning(lcUi, "error handler failed (%s) while handling: %s", failure.what(), e.what());
            showException(e);
        } catch (...) {
            qCWarning(lcUi, "error handler failed while handling: %s", e.what());
            showException(e);
        }
    } catch (...) {
        handleException(sender, std::make_exception_ptr(UnknownError()));
    }
}

void Application::showException(const std::exception& error) noexcept
{
    try {
        messages_->error(QString::fromUtf8(error.what()));
    } catch (...) {
        // Nothing is left to show it with.
        qCCritical(lcUi, "error not shown (no message box): %s", error.what());
    }
}

void Application::run(QObject* sender, const std::function<void()>& action) noexcept
{
    try {
        action();
    } catch (...) {
        handleException(sender, std::current_exception());
    }
}

void Application::setMessageBoxes(std::unique_ptr<MessageBoxes> boxes)
{
    if (boxes)
        messages_ = std::move(boxes);
}

void Application::setClipboard(std::unique_ptr<Clipboard> clipboard)
{
    if (clipboard)
        clipboard_ = std::move(clipboard);
}

void Application::setModalRunner(std::unique_ptr<ModalRunner> runner)
{
    if (runner)
        modal_ = std::move(runner);
}

void Application::setClock(std::unique_ptr<Clock> clock)
{
    if (clock)
        clock_ = std::move(clock);
}

void Application::setFileDialogs(std::unique_ptr<FileDialogs> dialogs)
{
    if (dialogs)
        fileDialogs_ = std::move(dialogs);
}

void Application::setDocumentOpener(std::unique_ptr<DocumentOpener> opener)
{
    if (opener)
        documents_ = std::move(opener);
}

void Application::setProgressDialogs(std::unique_ptr<ProgressDialogs> dialogs)
{
    if (dialogs)
        progress_ = std::move(dialogs);
}

} // namespace ui
