#pragma once

// Oracle's (+) outer-join markers of a WHERE clause made into LEFT JOINs: a
// conjunct that marks a table becomes that table's ON condition, and each
// marked table joins after every table its conditions refer to.

#include "OracleAst.h"
#include "Scope.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db::oracle {

// The top-level AND conjuncts of a WHERE clause (none for a null one).
std::vector<const ast::Expr*> conjuncts(const ast::Expr* where);

class OuterJoinPlan {
public:
    explicit OuterJoinPlan(std::size_t sourceCount);

    // One emitted WHERE conjunct and what it referenced: a filter, or the ON
    // condition of the one table it marks (ORA-01468 for more than one).
    void add(const QString& sql, const ConjunctUse& use);
    // After the last conjunct. When every table is marked, none is left to
    // join to: markers that name no other table only filter, markers between
    // the tables make a cycle (ORA-01416). Marks the scope's outer-joined
    // sources.
    void settle(Scope& scope);

    const QStringList& filters() const { return where_; }
    bool anyOuterJoin() const;
    // The FROM clause of the scope's sources: the tables joined to nothing,
    // separated by `innerSeparator`, then each outer-joined one as a LEFT
    // JOIN after every table its ON condition refers to (ORA-01416 when
    // they refer to each other).
    QString fromClause(const Scope& scope, const QString& innerSeparator) const;

private:
    std::vector<QStringList> on_;
    std::vector<std::vector<int>> dependencies_;
    std::vector<bool> optional_;
    QStringList where_;
};

} // namespace db::oracle
