#pragma once

#include "platform/ui/QueryTableModel.h"

// The multi-select grid's view of its query: an optional tick column (the
// query's SEL column, 1 ticked and 0 not, edited in the in-memory rows only)
// and rows drawn red when an activity-flag column says they are inactive.
class SelectionQueryModel : public ui::QueryTableModel {
    Q_OBJECT
public:
    explicit SelectionQueryModel(db::Query& query, QObject* parent = nullptr);

    // The tick column, or -1 for none.
    void setTickColumn(int column) { tickColumn_ = column; }
    int tickColumn() const { return tickColumn_; }
    // The activity-flag column (-1 for none) and whether rows whose flag is
    // not 1 are marked.
    void setActivityColumn(int column, bool marksInactive);

    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool isInactive(int row) const;

    int tickColumn_ = -1;
    int activityColumn_ = -1;
    bool marksInactive_ = false;
};
