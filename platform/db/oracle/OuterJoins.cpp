/*
 * Splits a WHERE clause into plain filters and per-table ON conditions, then writes the FROM
 * clause from them. The order of calls matters: `add` for each conjunct, then `settle`, and only
 * then the filters and `fromClause`, because `settle` may turn ON conditions back into filters.
 * Source numbers index the plan's vectors and `scope.sources` alike, so the scope needs as many
 * sources as the constructor was told.
 */
#include "OuterJoins.h"

#include "SemanticErrors.h"
#include "SqlText.h"

#include <algorithm>

namespace db::oracle {

using namespace ast;

namespace {

void collectConjuncts(const Expr* e, std::vector<const Expr*>& out)
{
    if (!e)
        return;
    // Only AND is split, left to right: `a AND (b OR c)` gives `a` and then the whole OR.
    if (e->type == Expr::Type::Binary && e->op == QLatin1String("AND")) {
        collectConjuncts(e->args[0].get(), out);
        collectConjuncts(e->args[1].get(), out);
        return;
    }
    out.push_back(e);
}

} // namespace

std::vector<const Expr*> conjuncts(const Expr* where)
{
    std::vector<const Expr*> out;
    collectConjuncts(where, out);
    return out;
}

OuterJoinPlan::OuterJoinPlan(std::size_t sourceCount)
    : on_(sourceCount), dependencies_(sourceCount), optional_(sourceCount, false)
{
}

void OuterJoinPlan::add(const QString& sql, const ConjunctUse& use)
{
    if (use.marked.empty()) {
        where_ << sql;
        return;
    }
    if (use.marked.size() > 1)
        throw outerJoinToMoreThanOneTable();
    const int marked = use.marked.front();
    optional_[marked] = true;
    on_[marked] << sql;
    for (int r : use.referenced) {
        // A table must not depend on itself, or `fromClause` would wait for it forever to be
        // placed and throw.
        if (r != marked && std::find(dependencies_[marked].begin(), dependencies_[marked].end(), r)
                               == dependencies_[marked].end())
            dependencies_[marked].push_back(r);
    }
}

void OuterJoinPlan::settle(Scope& scope)
{
    const std::size_t n = optional_.size();
    // With every source optional, `fromClause` would have no inner table to start from.
    if (n > 0 && std::all_of(optional_.begin(), optional_.end(), [](bool o) { return o; })) {
        if (std::any_of(dependencies_.begin(), dependencies_.end(), [](const auto& d) { return !d.empty(); }))
            throw tablesOuterJoinedToEachOther();
        for (std::size_t i = 0; i < n; ++i) {
            where_ << on_[i];
            on_[i].clear();
            dependencies_[i].clear();
        }
        std::fill(optional_.begin(), optional_.end(), false);
    }
    for (std::size_t i = 0; i < n; ++i)
        scope.sources[i].outerJoined = optional_[i];
}

bool OuterJoinPlan::anyOuterJoin() const
{
    return std::any_of(optional_.begin(), optional_.end(), [](bool o) { return o; });
}

QString OuterJoinPlan::fromClause(const Scope& scope, const QString& innerSeparator) const
{
    const int n = static_cast<int>(scope.sources.size());
    auto item = [&](int i) { return targetText(scope.sources[i]); };
    QStringList inner;
    std::vector<bool> placed(n, false);
    for (int i = 0; i < n; ++i) {
        if (!optional_[i]) {
            inner << item(i);
            placed[i] = true;
        }
    }
    QString sql = inner.join(innerSeparator);
    for (int remaining = static_cast<int>(std::count(optional_.begin(), optional_.end(), true)); remaining > 0;) {
        bool progress = false;
        for (int i = 0; i < n; ++i) {
            if (placed[i])
                continue;
            const auto& deps = dependencies_[i];
            // A table whose dependencies are not yet placed waits for a later pass. If 1 needs 2
            // and 2 needs 0, the first pass skips 1 and joins 2, and the second joins 1.
            if (!std::all_of(deps.begin(), deps.end(), [&](int d) { return placed[d]; }))
                continue;
            sql += QStringLiteral(" LEFT JOIN ") + item(i) + QStringLiteral(" ON ") + on_[i].join(QStringLiteral(" AND "));
            placed[i] = true;
            --remaining;
            progress = true;
        }
        // A full pass that places nothing means the remaining tables wait on each other, so the
        // loop would never end.
        if (!progress)
            throw tablesOuterJoinedToEachOther();
    }
    return sql;
}

} // namespace db::oracle
