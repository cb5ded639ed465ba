#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace ui {

// The file dialogs windows show. Windows ask through this interface so that
// tests can answer without a person.
class FileDialogs {
public:
    struct Save {
        QString defaultSuffix; // added when the user types a name without one
        QString filter;        // "Planilhas (*.xlsx)"; empty: every file
    };

    virtual ~FileDialogs() = default;
    // The chosen file, or none when the user cancels.
    virtual std::optional<QString> saveFileName(QWidget* parent, const Save& options) = 0;
};

// The platform's save dialog. It asks nothing about an existing file: the
// caller decides that.
class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> saveFileName(QWidget* parent, const Save& options) override;
};

// Opens a document in the program the desktop associates with it.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // False when no program could be started for it.
    virtual bool open(const QString& fileName) = 0;
};

// The desktop's standard opener, xdg-open, whose exit status is awaited a
// few seconds: it fails when no program takes the file. An opener still
// running by then is taken as having opened it. Without xdg-open, Qt's
// desktop services (which only say whether something started).
class DesktopDocumentOpener : public DocumentOpener {
public:
    bool open(const QString& fileName) override;
};

} // namespace ui
