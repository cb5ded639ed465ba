#pragma once

#include "DataPipeline.h"

#include <QHash>

namespace db {
class Field;
class Query;
}

namespace report {

// A pipeline over an open db::Query. The query is the cursor: two pipelines
// on one query see the same row, and a query closed and reopened between two
// printings (a sub-report's source) is read afresh.
class QueryPipeline : public DataPipeline {
public:
    explicit QueryPipeline(db::Query& query) : query_(query) {}

    void first() override;
    void next() override;
    bool eof() const override;
    int position() const override;
    void moveTo(int position) override;
    int recordCount() const override;
    QVariant value(const QString& field) const override;

    db::Query& query() const { return query_; }

private:
    db::Field* field(const QString& name) const;

    db::Query& query_;
    // Where each field asked for by name was found: a report asks for the
    // same few fields on every row. A place is trusted while the query has
    // a field of that name there (the query may be reopened in between).
    struct Place {
        int index;
        QString fieldName;
    };
    mutable QHash<QString, Place> places_;
};

} // namespace report
