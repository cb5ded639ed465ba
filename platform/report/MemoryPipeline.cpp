#include "MemoryPipeline.h"

#include "Error.h"

namespace report {

MemoryTable::MemoryTable(const QStringList& columns)
{
    for (int i = 0; i < columns.size(); ++i)
        index_.insert(columns[i].toUpper(), i);
}

void MemoryTable::addRow(std::vector<QVariant> row)
{
    row.resize(index_.size());
    rows_.push_back(std::move(row));
}

int MemoryTable::columnIndex(const QString& name) const
{
    return index_.value(name.toUpper(), -1);
}

void MemoryPipeline::next()
{
    if (!eof())
        ++table_.current;
}

QVariant MemoryPipeline::value(const QString& field) const
{
    const int column = table_.columnIndex(field);
    if (column < 0)
        throw Error(QStringLiteral("Campo %1 não encontrado").arg(field));
    if (eof())
        return QVariant();
    return table_.at(table_.current, column);
}

} // namespace report
