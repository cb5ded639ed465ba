#pragma once

#include "DataPipeline.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace report {

// Rows held in memory with one cursor; every pipeline over the table sees
// the same current row.
class MemoryTable {
public:
    explicit MemoryTable(const QStringList& columns);

    void addRow(std::vector<QVariant> row); // one value per column
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int columnIndex(const QString& name) const; // -1 when absent

    int current = 0;
    const QVariant& at(int row, int column) const { return rows_[row][column]; }

private:
    QHash<QString, int> index_; // upper-cased names
    std::vector<std::vector<QVariant>> rows_;
};

class MemoryPipeline : public DataPipeline {
public:
    explicit MemoryPipeline(MemoryTable& table) : table_(table) {}

    void first() override { table_.current = 0; }
    void next() override;
    bool eof() const override { return table_.current >= table_.rowCount(); }
    int position() const override { return table_.current; }
    void moveTo(int position) override { table_.current = position; }
    int recordCount() const override { return table_.rowCount(); }
    QVariant value(const QString& field) const override;

private:
    MemoryTable& table_;
};

} // namespace report
