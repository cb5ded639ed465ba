#pragma once

// Stand-ins for the application object's services, for tests: message boxes
// that record what was shown and answer questions from a script, a clipboard
// that keeps what was copied, a modal runner that records the windows and
// lets the test act on them, a clock set by hand, and progress dialogs that
// record what they were told and cancel where the test says.

#include "platform/ui/Clipboard.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ProgressDialogs.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <memory>
#include <functional>
#include <optional>
#include <vector>

namespace ui::testing {

class RecordingMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        Icon icon;
        QString text;
        QString caption;
    };

    void show(Icon icon, const QString& text, const QString& caption) override
    {
        shown.push_back(Shown{icon, text, caption});
    }
    bool ask(Icon icon, const QString& text, const QString& caption) override
    {
        shown.push_back(Shown{icon, text, caption});
        if (answers.empty())
            return defaultAnswer;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }

    QStringList texts() const
    {
        QStringList all;
        for (const Shown& s : shown)
            all << s.text;
        return all;
    }

    std::vector<Shown> shown;
    std::deque<bool> answers;   // answers to questions, in order
    bool defaultAnswer = true;  // when `answers` has run out
};

class RecordingClipboard : public Clipboard {
public:
    void setText(const QString& text) override { copied.push_back(text); }

    QStringList copied; // every text put on the clipboard, in order
};

class RecordingModalRunner : public ModalRunner {
public:
    int runModal(QWidget& window) override
    {
        windows.emplace_back(&window);
        names << window.objectName();
        return onRun ? onRun(window) : result;
    }

    std::vector<QPointer<QWidget>> windows;
    QStringList names;
    std::function<int(QWidget&)> onRun; // acts as the user while "modal"
    int result = 0;
};

class ScriptedFileDialogs : public FileDialogs {
public:
    std::optional<QString> saveFileName(QWidget*, const Save& options) override
    {
        asked.push_back(options);
        return answer;
    }

    std::vector<Save> asked;
    std::optional<QString> answer; // none: the user cancels
};

class RecordingDocumentOpener : public DocumentOpener {
public:
    bool open(const QString& fileName) override
    {
        opened << fileName;
        return canOpen;
    }

    QStringList opened;
    bool canOpen = true; // false: no program on the desktop takes the file
};

class RecordingProgressDialogs : public ProgressDialogs {
public:
    struct Shown {
        QString caption;
        QString text;
        int total = 0;
        std::vector<int> steps; // every value advance() was told, in order
    };

    std::unique_ptr<Progress> start(QWidget*, const QString& caption, const QString& text, int total) override
    {
        shown.push_back(Shown{caption, text, total, {}});
        return std::make_unique<Recorder>(*this, shown.size() - 1);
    }

    std::vector<Shown> shown;
    std::optional<int> cancelAt; // the user cancels once this many steps are done
    int open = 0;                // dialogs started and not yet gone

private:
    class Recorder : public Progress {
    public:
        Recorder(RecordingProgressDialogs& owner, size_t index) : owner_(owner), index_(index) { ++owner_.open; }
        ~Recorder() override { --owner_.open; }
        bool advance(int done) override
        {
            owner_.shown[index_].steps.push_back(done);
            return !(owner_.cancelAt && done >= *owner_.cancelAt);
        }

    private:
        RecordingProgressDialogs& owner_;
        size_t index_;
    };
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(QDateTime at) { at_ = std::move(at); }

private:
    QDateTime at_;
};

} // namespace ui::testing
