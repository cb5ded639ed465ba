#pragma once

#include <QString>

class QWidget;

namespace ui {

// Message boxes with one OK button (warning, error, information) and the
// Yes/No question. Windows show every message through this interface so that
// tests can answer them without a person.
class MessageBoxes {
public:
    enum class Icon { Warning, Error, Information, Question };

    virtual ~MessageBoxes() = default;

    // A box with `icon`, `text`, `caption` and a single OK button.
    virtual void show(Icon icon, const QString& text, const QString& caption) = 0;
    // A box with Yes and No buttons; true when the answer is Yes. The icon
    // is the question's, or a warning's where what is asked may lose data
    // (replacing a file).
    virtual bool ask(Icon icon, const QString& text, const QString& caption) = 0;

    // The standard Portuguese captions of the platform's message dialogs.
    static QString defaultCaption(Icon icon);

    void warning(const QString& text) { show(Icon::Warning, text, defaultCaption(Icon::Warning)); }
    void error(const QString& text) { show(Icon::Error, text, defaultCaption(Icon::Error)); }
    void information(const QString& text) { show(Icon::Information, text, defaultCaption(Icon::Information)); }
    bool question(const QString& text) { return ask(Icon::Question, text, defaultCaption(Icon::Question)); }
};

// The real boxes (QMessageBox with Portuguese button texts).
class QtMessageBoxes : public MessageBoxes {
public:
    void show(Icon icon, const QString& text, const QString& caption) override;
    bool ask(Icon icon, const QString& text, const QString& caption) override;
};

} // namespace ui
