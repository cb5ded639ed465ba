#include "ProgressDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>

namespace ui {

namespace {

// Repainting and handling the user's events cost far more than a step of
// most tasks: the dialog is updated a few times a second, and at the end.
constexpr qint64 kUpdateEveryMs = 100;
constexpr int kShowAfterMs = 500;

class QtProgress : public Progress {
public:
    QtProgress(QWidget* parent, const QString& caption, const QString& text, int total)
        // Owned by its parent window too, which may go first.
        : dialog_(new QProgressDialog(text, QStringLiteral("Cancelar"), 0, std::max(total, 0),
                                      parent ? parent : QApplication::activeWindow())),
          total_(std::max(total, 0))
    {
        dialog_->setWindowTitle(caption);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(kShowAfterMs);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setValue(0); // starts the clock of the minimum duration
        sinceUpdate_.start();
    }
    ~QtProgress() override { delete dialog_.data(); }
    QtProgress(const QtProgress&) = delete;
    QtProgress& operator=(const QtProgress&) = delete;

    bool advance(int done) override
    {
        if (done >= total_ || sinceUpdate_.elapsed() >= kUpdateEveryMs) {
            // Modal: setValue also lets the user's events, the cancel among
            // them, through.
            if (!dialog_)
                return false; // its window was closed under it
            dialog_->setValue(std::min(done, total_));
            sinceUpdate_.restart();
        }
        return dialog_ && !dialog_->wasCanceled();
    }

private:
    QPointer<QProgressDialog> dialog_;
    int total_;
    QElapsedTimer sinceUpdate_;
};

} // namespace

std::unique_ptr<Progress> QtProgressDialogs::start(QWidget* parent, const QString& caption, const QString& text,
                                                   int total)
{
    return std::make_unique<QtProgress>(parent, caption, text, total);
}

} // namespace ui
