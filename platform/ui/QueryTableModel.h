#pragma once

#include <QAbstractTableModel>

#include <functional>

namespace db {
class Query;
}

namespace ui {

// A data grid's view of a query: one column per field (headed by its display
// label, values through its display format), one row per row the query
// holds in memory. Read-only. The query is not owned; whoever changes it
// (new SQL, re-open) does so through reload(), so that the grid follows.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryTableModel(db::Query& query, QObject* parent = nullptr);

    db::Query& query() const { return query_; }

    // Runs `change` on the query and shows what it leaves, also when it
    // raises (the exception goes on to the caller).
    void reload(const std::function<void(db::Query&)>& change);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    db::Query& query_;
};

} // namespace ui
