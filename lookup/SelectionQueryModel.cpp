#include "SelectionQueryModel.h"

#include "platform/db/Query.h"

#include <QBrush>

SelectionQueryModel::SelectionQueryModel(db::Query& query, QObject* parent) : ui::QueryTableModel(query, parent) {}

void SelectionQueryModel::setActivityColumn(int column, bool marksInactive)
{
    activityColumn_ = column;
    marksInactive_ = marksInactive;
}

bool SelectionQueryModel::isTicked(int row) const
{
    if (tickColumn_ < 0 || tickColumn_ >= columnCount())
        return false;
    const db::Variant& flag = query().value(row, tickColumn_);
    return !flag.isEmptyOrNull() && flag.toDouble() == 1.0;
}

void SelectionQueryModel::setTicked(int row, bool ticked)
{
    query().setValue(row, tickColumn_, db::Variant::fromDouble(ticked ? 1.0 : 0.0));
    const QModelIndex cell = index(row, tickColumn_);
    emit dataChanged(cell, cell, {Qt::CheckStateRole, Qt::DisplayRole});
}

bool SelectionQueryModel::isInactive(int row) const
{
    // The flag as the grid shows it: anything but the text "1" is inactive,
    // a null included.
    if (activityColumn_ >= columnCount())
        return false;
    return query().value(row, activityColumn_).toString() != QLatin1String("1");
}

Qt::ItemFlags SelectionQueryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = ui::QueryTableModel::flags(index);
    if (index.isValid() && index.column() == tickColumn_)
        f |= Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return f;
}

QVariant SelectionQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (index.column() == tickColumn_) {
        switch (role) {
        case Qt::CheckStateRole:
            return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
        case Qt::DisplayRole:
            return QVariant();
        case Qt::TextAlignmentRole:
            return QVariant(Qt::AlignCenter);
        default:
            break;
        }
    }
    if (role == Qt::ForegroundRole) {
        const bool red = activityColumn_ >= 0 && marksInactive_ && isInactive(index.row());
        return QBrush(red ? Qt::red : Qt::black);
    }
    return ui::QueryTableModel::data(index, role);
}

bool SelectionQueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != tickColumn_ || role != Qt::CheckStateRole)
        return false;
    setTicked(index.row(), static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked);
    return true;
}

QVariant SelectionQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignCenter);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == tickColumn_)
        return QString();
    return ui::QueryTableModel::headerData(section, orientation, role);
}
