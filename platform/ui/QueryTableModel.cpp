#include "QueryTableModel.h"

#include "platform/text/Masks.h"

#include "platform/db/DateTime.h"
#include "platform/db/Query.h"

namespace ui {

namespace {

// Ends a model reset on every way out of reload().
class ResetScope {
public:
    ResetScope(const std::function<void()>& begin, std::function<void()> end) : end_(std::move(end)) { begin(); }
    ~ResetScope() { end_(); }
    ResetScope(const ResetScope&) = delete;
    ResetScope& operator=(const ResetScope&) = delete;

private:
    std::function<void()> end_;
};

} // namespace

QueryTableModel::QueryTableModel(db::Query& query, QObject* parent) : QAbstractTableModel(parent), query_(query) {}

void QueryTableModel::reload(const std::function<void(db::Query&)>& change)
{
    ResetScope scope([this] { beginResetModel(); }, [this] { endResetModel(); });
    change(query_);
}

int QueryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !query_.active() ? 0 : query_.recordCount();
}

int QueryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !query_.active() ? 0 : query_.fieldCount();
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const db::Variant& value = query_.value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return formatValue(query_.field(index.column()).displayFormat(), db::toQVariant(value));
    case Qt::TextAlignmentRole:
        return value.isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return query_.field(section).displayLabel();
}

} // namespace ui
