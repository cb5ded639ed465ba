#pragma once

#include "Clipboard.h"
#include "Clock.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ModalRunner.h"
#include "ProgressDialogs.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>



namespace ui {

// The library's application object: owns the library's windows and modules,
// keeps a hidden main window, runs every handler through one guard and holds
// the services that windows use for message boxes, the clipboard, modal runs,
// the clock and the progress of long work.
//
// One object exists at a time; windows reach it through instance().
class Application : public QObject {
    Q_OBJECT
public:
    // Receives every exception that a guarded handler lets out, except the
    // silent abort. `sender` is the object whose handler failed (may be null).
    using ErrorHandler = std::function<void(QObject* sender, const std::exception& error)>;

    Application();
    ~Application() override;

    static Application* current();
    // The current object; throws std::logic_error when there is none.
    static Application& instance();

    // Ownership. adopt() takes an object and keeps it until release() or
    // until the application object goes; objects deleted elsewhere are
    // simply forgotten.
    template <class T>
    T* adopt(std::unique_ptr<T> object)
    {
        static_assert(std::is_base_of_v<QObject, T>);
        T* raw = object.release();
        owned_.emplace_back(raw);
        return raw;
    }
    template <class T, class... Args>
    T* create(Args&&... args)
    {
        return adopt(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Frees an owned object now; does nothing for null or foreign objects.
    void release(QObject* object);
    bool owns(const QObject* object) const;
    int ownedCount() const;

    // The hidden main window, made on the first call.
    QWidget& mainWindow();
    bool hasMainWindow() const;

    // Error dispatch.
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    bool hasErrorHandler() const { return static_cast<bool>(errorHandler_); }
    // Hands an exception to the installed handler, or shows it in a plain
    // error box when none is installed. Drops the silent abort.
    void handleException(QObject* sender, std::exception_ptr error) noexcept;
    // Shows an error the way the application does before any handler is
    // installed: a plain error box with the message.
    void showException(const std::exception& error) noexcept;

    // The guard: runs `action` and lets no exception out.
    void run(QObject* sender, const std::function<void()>& action) noexcept;

    // A functor for QObject::connect that runs `handler` through the guard.
    // Signal arguments are passed on when `handler` takes them.
    template <class F>
    auto guarded(QObject* sender, F handler)
    {
        return [this, sender, handler = std::move(handler)](auto&&... args) mutable {
            run(sender, [&] { callHandler(handler, std::forward<decltype(args)>(args)...); });
        };
    }

    // Services; tests install their own.
    MessageBoxes& messages() { return *messages_; }
    Clipboard& clipboard() { return *clipboard_; }
    ModalRunner& modal() { return *modal_; }
    const Clock& clock() const { return *clock_; }
    FileDialogs& fileDialogs() { return *fileDialogs_; }
    DocumentOpener& documents() { return *documents_; }
    ProgressDialogs& progress() { return *progress_; }
    void setMessageBoxes(std::unique_ptr<MessageBoxes> boxes);
    void setClipboard(std::unique_ptr<Clipboard> clipboard);
    void setModalRunner(std::unique_ptr<ModalRunner> runner);
    void setClock(std::unique_ptr<Clock> clock);
    void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);
    void setDocumentOpener(std::unique_ptr<DocumentOpener> opener);
    void setProgressDialogs(std::unique_ptr<ProgressDialogs> dialogs);

private:
    // `handler` with the signal's arguments, or without when it takes none.
    // A template of its own, so that the call left out is never compiled
    // (clang checks a call that does not depend on the signal's arguments
    // even in a branch `if constexpr` discards).
    template <class F, class... Args>
    static void callHandler(F& handler, Args&&... args)
    {
        if constexpr (std::is_invocable_v<F&, Args...>)
            handler(std::forward<Args>(args)...);
        else
            handler();
    }

    std::vector<QPointer<QObject>> owned_;
    QPointer<QWidget> mainWindow_;
    ErrorHandler errorHandler_;
    std::unique_ptr<MessageBoxes> messages_;
    std::unique_ptr<Clipboard> clipboard_;
    std::unique_ptr<ModalRunner> modal_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<FileDialogs> fileDialogs_;
    std::unique_ptr<DocumentOpener> documents_;
    std::unique_ptr<ProgressDialogs> progress_;
};

} // namespace ui
