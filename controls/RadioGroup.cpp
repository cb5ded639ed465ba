#include "RadioGroup.h"

#include "platform/ui/Application.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent)
{
    group_ = new QButtonGroup(this); // owned by the group box
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 4);
    grid->setVerticalSpacing(0);
    const int perColumn = (static_cast<int>(items.size()) + columns - 1) / std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        buttons_.push_back(button);
        group_->addButton(button, i);
        grid->addWidget(button, i % perColumn, i / perColumn);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !settingIndex_)
            chosen(id);
    });
    updateTabStop();
}

void RadioGroup::setItemIndex(int index)
{
    if (index < -1 || index >= count() || index == index_)
        return;
    settingIndex_ = true;
    if (index < 0) {
        group_->setExclusive(false);
        buttons_.at(index_)->setChecked(false);
        group_->setExclusive(true);
    } else {
        buttons_.at(index)->setChecked(true);
    }
    settingIndex_ = false;
    index_ = index;
    updateTabStop();
    if (OnClick)
        OnClick(this);
}

void RadioGroup::chosen(int index)
{
    index_ = index;
    updateTabStop();
    ui::Application::instance().run(this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

QRadioButton* RadioGroup::tabStop() const
{
    if (buttons_.empty())
        return nullptr;
    return buttons_.at(index_ < 0 ? 0 : index_);
}

void RadioGroup::updateTabStop()
{
    // Only the tab stop takes the focus by Tab or Enter; a click still focuses
    // any item, as the arrow keys do.
    for (QRadioButton* button : buttons_)
        button->setFocusPolicy(button == tabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}
