#pragma once

#include <QString>
#include <QVariant>

namespace report {

// The rows a report walks, seen through a cursor. Values come as QVariant:
// an invalid QVariant is null, numbers are double or qlonglong, dates are
// QDateTime, texts QString. Several pipelines may share one data source and
// then share its current row.
class DataPipeline {
public:
    virtual ~DataPipeline() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // A position to come back to (the walk steps one row ahead to see a
    // group break and returns to print the group's footer on its last row).
    virtual int position() const = 0;
    virtual void moveTo(int position) = 0;
    virtual int recordCount() const = 0;

    // The current row's value of a field, by name without regard to case.
    // Throws report::Error for a field the source does not have.
    virtual QVariant value(const QString& field) const = 0;
};

} // namespace report
