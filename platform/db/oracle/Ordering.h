#pragma once

// ORDER BY as Oracle reads it: output column names and positions, NULLs as
// the largest value, and the same sort keys inside an analytic window.

#include "OracleAst.h"
#include "Scope.h"
#include "SqlText.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db::oracle {

// One sort key. Oracle sorts NULLs as the largest value: last ascending,
// first descending; the NULLS clause is written out unless the key is never
// NULL, where it changes nothing (and leaving it out lets the database see
// that two sorts are the same).
QString orderItem(const ast::OrderItem& o, const QString& exprSql, bool notNull);

// The ORDER BY of a query block: a bare name of an output column (in
// `outputs`, when given) sorts by that column, a number by that position,
// anything else by the expression `valueOf` emits (an emitted value with a
// `sql` text and a `notNull` flag).
template <class ValueOf>
QString orderList(const std::vector<ast::OrderItem>& items, const std::vector<Column>* outputs, ValueOf valueOf)
{
    QStringList out;
    for (const ast::OrderItem& o : items) {
        const ast::Expr& e = *o.expr;
        QString sql;
        bool notNull = false;
        if (outputs && e.type == ast::Expr::Type::Column && e.name.size() == 1) {
            if (const Column* c = findColumn(*outputs, e.name.front().text)) {
                sql = quoteIdentifier(c->sqlName);
                notNull = c->notNull;
            }
        }
        if (sql.isEmpty() && e.type == ast::Expr::Type::Number) {
            sql = e.text;
            const qsizetype position = e.text.toLongLong();
            if (outputs && position >= 1 && position <= static_cast<qsizetype>(outputs->size()))
                notNull = (*outputs)[position - 1].notNull;
        } else if (sql.isEmpty()) {
            const auto v = valueOf(e);
            sql = v.sql;
            notNull = v.notNull;
        }
        out << orderItem(o, sql, notNull);
    }
    return out.join(QStringLiteral(", "));
}

// The position a compound query's ORDER BY item sorts by: its number, or
// that of the output column it names (ORA-01785 for anything else). A
// number is returned as written, in range or not.
qsizetype compoundOrderPosition(const ast::Expr& e, const std::vector<Column>& columns);

// " OVER (PARTITION BY ... ORDER BY ...)". A key of the partition is one
// value inside it: ordering by it again changes nothing but costs a longer
// sort, so it is left out.
template <class ValueOf>
QString windowClause(const ast::WindowSpec& w, ValueOf valueOf)
{
    QStringList parts;
    QStringList partition;
    for (const ast::ExprPtr& x : w.partitionBy)
        partition << valueOf(*x).sql;
    if (!partition.isEmpty())
        parts << QStringLiteral("PARTITION BY ") + partition.join(QStringLiteral(", "));
    QStringList order;
    for (const ast::OrderItem& item : w.orderBy) {
        const auto v = valueOf(*item.expr);
        if (!partition.contains(v.sql))
            order << orderItem(item, v.sql, v.notNull);
    }
    if (!order.isEmpty())
        parts << QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "));
    return QStringLiteral(" OVER (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace db::oracle
