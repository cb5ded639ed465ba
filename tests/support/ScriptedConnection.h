#pragma once

// A database connection for tests that records every statement with its
// parameters and answers from a script: the rows of the first rule whose
// text occurs in the statement, or no rows. A rule may also fail.

#include "platform/db/Driver.h"
#include "platform/db/Error.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

class ScriptedConnection : public db::Connection {
public:
    struct Statement {
        QString sql;
        std::vector<db::BoundParam> params;

        const db::BoundParam* param(const QString& name) const
        {
            for (const db::BoundParam& p : params) {
                if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &p;
            }
            return nullptr;
        }
    };
    struct Rule {
        QString contains;
        std::vector<db::ColumnInfo> columns;
        std::vector<std::vector<db::Variant>> rows;
        std::optional<QString> error; // thrown as db::Error when set
    };

    void answer(const QString& contains, std::vector<db::ColumnInfo> columns,
                std::vector<std::vector<db::Variant>> rows)
    {
        rules.push_back(Rule{contains, std::move(columns), std::move(rows), std::nullopt});
    }
    void fail(const QString& contains, const QString& message)
    {
        rules.push_back(Rule{contains, {}, {}, message});
    }

    std::unique_ptr<db::Cursor> execute(const QString& sql, const std::vector<db::BoundParam>& params) override
    {
        statements.push_back(Statement{sql, params});
        for (const Rule& r : rules) {
            if (!sql.contains(r.contains))
                continue;
            if (r.error)
                throw db::Error(*r.error);
            return std::make_unique<Rows>(r.columns, r.rows);
        }
        return std::make_unique<Rows>(std::vector<db::ColumnInfo>{}, std::vector<std::vector<db::Variant>>{});
    }
    long long rowsAffected() const override { return affected; }
    // A script has no other sessions: its snapshot only counts as begun.
    bool beginSnapshot() override
    {
        if (inSnapshot)
            return false;
        inSnapshot = true;
        return true;
    }
    void endSnapshot() override { inSnapshot = false; }

    QStringList sqls() const
    {
        QStringList all;
        for (const Statement& s : statements)
            all << s.sql;
        return all;
    }

    std::vector<Rule> rules;
    std::vector<Statement> statements;
    long long affected = 0; // what rowsAffected() answers
    bool inSnapshot = false;

private:
    class Rows : public db::Cursor {
    public:
        Rows(std::vector<db::ColumnInfo> columns, std::vector<std::vector<db::Variant>> rows)
            : columns_(std::move(columns)), rows_(std::move(rows))
        {
        }
        const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
        bool fetch(std::vector<db::Variant>& row) override
        {
            if (next_ >= rows_.size())
                return false;
            row = rows_[next_++];
            return true;
        }

    private:
        std::vector<db::ColumnInfo> columns_;
        std::vector<std::vector<db::Variant>> rows_;
        size_t next_ = 0;
    };
};

} // namespace testsupport
