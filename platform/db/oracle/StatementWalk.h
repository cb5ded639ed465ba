#pragma once

// The walk over a statement's tree, written once for both homes: the WHERE
// clause and the SELECT text of a query block, compound queries, INSERT,
// UPDATE and DELETE. Besides what the expression walk asks (see
// ExpressionWalk.h), it asks the emitter for:
//
//   Source tableSource(const ast::DottedName&, const std::optional<ast::Name>&);
//   QueryResult query(const ast::Query&, const Scope* parent);
//   QString call(const ast::CallStmt&);              a procedure call

#include "ExpressionWalk.h"
#include "OracleAst.h"
#include "OuterJoins.h"
#include "Scope.h"
#include "SemanticErrors.h"
#include "SqlText.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace db::oracle {

// The WHERE clause of a query block, conjunct by conjunct: those with (+)
// become the ON condition of the table they mark.
template <class Emitter>
OuterJoinPlan whereClause(Emitter& em, const ast::QueryBlock& b, Scope& scope)
{
    OuterJoinPlan joins(scope.sources.size());
    for (const ast::Expr* c : conjuncts(b.where.get())) {
        ConjunctUse use;
        scope.conjunct = &use;
        const auto v = em.expr(*c, scope);
        scope.conjunct = nullptr;
        joins.add(v.sql, use);
    }
    joins.settle(scope);
    return joins;
}

// The column an ORDER BY item sorts by, as the block's select list names
// it (an output name or position) or as the item writes it; null for
// anything but a column.
const ast::Expr* orderedColumn(const ast::QueryBlock& b, const ast::OrderItem& o);

// The GROUP BY keys, those the block's ORDER BY starts with first and in
// its order: grouping by sorting then leaves the groups in the order the
// ORDER BY begins with, and the final sort has less to do. Which key comes
// first changes nothing else.
template <class Emitter>
QStringList groupKeysAfterOrder(Emitter& em, const ast::QueryBlock& b, Scope& scope, QStringList keys,
                                const std::vector<ast::OrderItem>& orderBy)
{
    QStringList first;
    for (const ast::OrderItem& o : orderBy) {
        const ast::Expr* column = orderedColumn(b, o);
        if (!column)
            break;
        const qsizetype k = keys.indexOf(em.expr(*column, scope).sql);
        if (k < 0)
            break;
        first << keys.takeAt(k);
    }
    return first + keys;
}

// SELECT [DISTINCT] items FROM ... [WHERE ...] [GROUP BY ...] [HAVING ...]
// of a block whose sources and WHERE clause are emitted; the ORDER BY is
// each home's own.
// `moreJoins` follows the FROM clause's own items (joins a home adds).
// `orderBy`, when given, is the block's ORDER BY that its GROUP BY keys
// follow (groupKeysAfterOrder).
template <class Emitter>
QString selectText(Emitter& em, const ast::QueryBlock& b, Scope& scope, const QStringList& items,
                   const OuterJoinPlan& joins, const QString& innerSeparator, const QString& moreJoins = QString(),
                   const std::vector<ast::OrderItem>* orderBy = nullptr)
{
    QString sql = QStringLiteral("SELECT ");
    if (b.distinct)
        sql += QStringLiteral("DISTINCT ");
    sql += items.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM ") + joins.fromClause(scope, innerSeparator) + moreJoins;
    if (!joins.filters().isEmpty())
        sql += QStringLiteral(" WHERE ") + joins.filters().join(QStringLiteral(" AND "));
    if (!b.groupBy.empty()) {
        QStringList group;
        for (const ast::ExprPtr& g : b.groupBy)
            group << em.expr(*g, scope).sql;
        if (orderBy)
            group = groupKeysAfterOrder(em, b, scope, group, *orderBy);
        sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    }
    if (b.having)
        sql += QStringLiteral(" HAVING ") + em.expr(*b.having, scope).sql;
    return sql;
}

// The branches of a query joined by their set operators, their columns
// merged (mergeBranch). `block(b, orderBy, columns)` emits one branch and
// fills its columns; orderBy is the query's own for a query of one branch,
// null for a branch of a compound one (whose ORDER BY is the caller's).
template <class BlockFn>
QueryResult compoundQuery(const ast::Query& q, BlockFn block)
{
    QueryResult r;
    const bool compound = q.blocks.size() > 1;
    QStringList parts;
    for (std::size_t i = 0; i < q.blocks.size(); ++i) {
        std::vector<Column> columns;
        parts << block(q.blocks[i], compound ? nullptr : &q.orderBy, columns);
        if (i == 0) {
            r.columns = std::move(columns);
            continue;
        }
        mergeBranch(r.columns, columns);
        parts.last().prepend(setOperatorText(q.setOps[i - 1]) + QLatin1Char(' '));
    }
    r.sql = parts.join(QLatin1Char(' '));
    return r;
}

// The columns an INSERT fills: those it names, or all of the table's.
std::vector<Column> insertTargets(const Source& table, const std::vector<ast::Name>& named);
// An INSERT's values against its columns (ORA-00947, ORA-00913).
void checkValueCount(std::size_t given, std::size_t expected);

// INSERT, with VALUES or a query, each value converted to its column's kind
// as Oracle converts it. The query's rows are read through a view that
// converts them; `keepQueryWhenNothingConverts` writes the query as it is
// when no column needs a conversion.
template <class Emitter>
QString insertStatement(Emitter& em, const ast::InsertStmt& s, bool keepQueryWhenNothingConverts)
{
    using Value = ValueOf<Emitter>;
    const Source table = em.tableSource(s.target.table, s.target.alias);
    const std::vector<Column> targets = insertTargets(table, s.columns);
    QStringList names;
    for (const Column& c : targets)
        names << quoteIdentifier(c.sqlName);
    const QString head = QStringLiteral("INSERT INTO ") + table.sqlText + QStringLiteral(" (")
        + names.join(QStringLiteral(", ")) + QStringLiteral(") ");

    if (!s.query) {
        checkValueCount(s.values.size(), targets.size());
        Scope scope;
        QStringList values;
        for (std::size_t i = 0; i < targets.size(); ++i)
            values << em.coerce(em.expr(*s.values[i], scope), targets[i].kind).sql;
        return head + QStringLiteral("VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    const QueryResult source = em.query(*s.query, nullptr);
    checkValueCount(source.columns.size(), targets.size());
    QStringList converted;
    bool anyConversion = false;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const QString ref = QStringLiteral("\"ora$i\".") + quoteIdentifier(source.columns[i].sqlName);
        const Value v = em.coerce(Value{ref, source.columns[i].kind}, targets[i].kind);
        anyConversion = anyConversion || v.sql != ref;
        converted << v.sql;
    }
    if (!anyConversion && keepQueryWhenNothingConverts)
        return head + source.sql;
    return head + QStringLiteral("SELECT ") + converted.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
        + source.sql + QStringLiteral(") AS \"ora$i\"");
}

// UPDATE, each value converted to its column's kind.
template <class Emitter>
QString updateStatement(Emitter& em, const ast::UpdateStmt& s)
{
    Scope scope;
    scope.sources.push_back(em.tableSource(s.target.table, s.target.alias));
    const Source& table = scope.sources.front();
    QStringList sets;
    for (const auto& [column, value] : s.assignments) {
        const Column& c = targetColumn(table, column);
        sets << quoteIdentifier(c.sqlName) + QStringLiteral(" = ") + em.coerce(em.expr(*value, scope), c.kind).sql;
    }
    QString sql = QStringLiteral("UPDATE ") + targetText(table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (s.where)
        sql += QStringLiteral(" WHERE ") + em.expr(*s.where, scope).sql;
    return sql;
}

template <class Emitter>
QString deleteStatement(Emitter& em, const ast::DeleteStmt& s)
{
    Scope scope;
    scope.sources.push_back(em.tableSource(s.target.table, s.target.alias));
    QString sql = QStringLiteral("DELETE FROM ") + targetText(scope.sources.front());
    if (s.where)
        sql += QStringLiteral(" WHERE ") + em.expr(*s.where, scope).sql;
    return sql;
}

// The text of a statement that changes data (INSERT, UPDATE, DELETE) or
// calls a procedure; empty for a query or SET ROLE, which each home writes
// its own way. `keepInsertQuery` as for insertStatement.
template <class Emitter>
std::optional<QString> changeStatement(Emitter& em, const ast::Statement& statement, bool keepInsertQuery)
{
    if (const auto* ins = std::get_if<ast::InsertStmt>(&statement.body))
        return insertStatement(em, *ins, keepInsertQuery);
    if (const auto* upd = std::get_if<ast::UpdateStmt>(&statement.body))
        return updateStatement(em, *upd);
    if (const auto* del = std::get_if<ast::DeleteStmt>(&statement.body))
        return deleteStatement(em, *del);
    if (const auto* call = std::get_if<ast::CallStmt>(&statement.body))
        return em.call(*call);
    return std::nullopt;
}

} // namespace db::oracle
