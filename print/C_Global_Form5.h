#pragma once

#include "ToolBarPanel.h"

#include <QWidget>

// The plain windows' common layout: the white tool-bar strip, whose first
// item is a one-pixel white separator. No handlers.
class TF_Global_Form5 : public QWidget {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    ToolBarPanel ToolBar;
    QWidget* Panel_Separator_1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool centred_ = false;
};
