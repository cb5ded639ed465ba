#pragma once

#include "C_Global_Form5.h"

#include "platform/ui/FieldExitHandlers.h"

class QAction;
class QMenu;

namespace ui {
class SpeedButton;
}

// A plain window with a close button: Esc closes it (a menu shortcut that
// clicks "Sair", so it runs whatever that button is bound to) and Enter moves
// to the next field.
//
// A derived window builds on the layout-only constructor and calls its own
// FormCreate at the end of its constructor; FormCreate calls this one first.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    void FormDestroy(QObject* Sender);
    // Enter handling; `Key` is cleared when the key is swallowed.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_SairClick(QObject* Sender);
    void Sair1Click(QObject* Sender);

    ui::SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;
    // The exit handlers of the derived window's fields.
    ui::FieldExitHandlers FieldExits;

protected:
    struct DeferFormCreate {};
    TF_Single_Form5(QWidget* parent, DeferFormCreate);

    void showEvent(QShowEvent* event) override;
};
