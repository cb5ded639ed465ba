#pragma once

#include "platform/ui/NotifyEvent.h"

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons chosen by index: the items fill the
// columns top to bottom, then left to right. The group is one stop in the
// tab order (its checked button; the first when none is); the arrow keys
// move between its items. OnClick runs whenever the chosen item changes, by
// the user (through the application object's guard) or by setItemIndex (the
// caller sees what it raises).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

    int itemIndex() const { return index_; }
    // -1 checks no item.
    void setItemIndex(int index);

    int count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* button(int index) const { return buttons_.at(index); }
    // The checked button, else the first: the group's place in the tab order.
    QRadioButton* tabStop() const;

    ui::NotifyEvent OnClick;

private:
    void chosen(int index);
    void updateTabStop();

    std::vector<QRadioButton*> buttons_;
    QButtonGroup* group_ = nullptr;
    int index_ = -1;
    bool settingIndex_ = false;
};
