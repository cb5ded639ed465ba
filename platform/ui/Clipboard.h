#pragma once

#include <QString>

namespace ui {

// The system clipboard as windows use it: plain text in. Windows write
// through this interface so that tests can read what was copied.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
};

// The desktop's clipboard (QGuiApplication::clipboard()).
class QtClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
};

} // namespace ui
