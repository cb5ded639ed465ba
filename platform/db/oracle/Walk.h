#pragma once

// The parts of the walk over a statement's tree that both homes emit alike.
// Each is written once here against an emitter, which supplies the SQL of
// its own dialect through these members:
//
//   Value expr(const ast::Expr&, Scope&);            an expression, emitted
//   Value coerce(Value, Kind) const;                 Oracle's implicit conversion
//   bool typesNulls() const;                         whether a NULL that meets a number or a
//                                                    date is converted to its type, as a text is
//   QString subquery(const ast::Query&, const Scope&, Kind* firstKind, bool singleColumn);
//   Source tableSource(const ast::DottedName&, const std::optional<ast::Name>&);
//   QueryResult query(const ast::Query&, const Scope* parent);
//   QString nullSafeMatch(const QString& subject, const QString& search) const;
//                                                    DECODE's comparison, where NULL matches NULL
//   bool convertsResult(Kind resultKind) const;     whether CASE and DECODE convert each
//                                                    result to the kind of the first
//
// and its Value: an emitted expression with `sql`, `kind` and `notNull`,
// constructible as Value{sql, kind}.

#include "Functions.h"
#include "OracleAst.h"
#include "OuterJoins.h"
#include "Scope.h"
#include "SemanticErrors.h"
#include "SqlText.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace db::oracle {

template <class Emitter>
using ValueOf = decltype(std::declval<Emitter&>().expr(std::declval<const ast::Expr&>(), std::declval<Scope&>()));

// Each argument of a call or operator, emitted in order.
template <class Emitter>
std::vector<ValueOf<Emitter>> emitArgs(Emitter& em, const ast::Expr& e, Scope& scope)
{
    std::vector<ValueOf<Emitter>> out;
    for (const ast::ExprPtr& a : e.args)
        out.push_back(em.expr(*a, scope));
    return out;
}

// What Oracle converts to a number or a date it meets: a text, a parameter
// of unknown type, and (where the dialect types them) a NULL.
template <class Emitter>
bool convertsToWhatItMeets(const Emitter& em, Kind k)
{
    return isTextOrUnknown(k) || (k == Kind::Null && em.typesNulls());
}

// Oracle converts the text side of a comparison with a number or a date.
template <class Emitter, class Value>
void coercePair(const Emitter& em, Value& a, Value& b)
{
    if (isNumberOrDate(a.kind) && convertsToWhatItMeets(em, b.kind))
        b = em.coerce(b, a.kind);
    else if (isNumberOrDate(b.kind) && convertsToWhatItMeets(em, a.kind))
        a = em.coerce(a, b.kind);
}

// AND and OR, BETWEEN, IN, EXISTS, IS NULL and a scalar sub-query: forms
// whose SQL both dialects share.
template <class Emitter>
ValueOf<Emitter> commonForm(Emitter& em, const ast::Expr& e, Scope& scope)
{
    using Value = ValueOf<Emitter>;
    using Type = ast::Expr::Type;
    const QString negation = e.negated ? QStringLiteral("NOT ") : QString();
    switch (e.type) {
    case Type::Binary: {   // AND, OR
        const OperandOf operand(scope, OperandOf::Operator::Or, e.op == QLatin1String("OR"));
        const Value a = em.expr(*e.args[0], scope);
        const Value b = em.expr(*e.args[1], scope);
        return Value{QStringLiteral("(%1 %2 %3)").arg(a.sql, e.op, b.sql), Kind::Number};
    }
    case Type::Between: {
        Value x = em.expr(*e.args[0], scope);
        Value low = em.expr(*e.args[1], scope);
        Value high = em.expr(*e.args[2], scope);
        // The subject meets both bounds; a text subject takes the type of
        // the first typed bound, and then converts the other bound too.
        coercePair(em, x, low);
        coercePair(em, x, high);
        coercePair(em, x, low);
        return Value{QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(x.sql, negation, low.sql, high.sql), Kind::Number};
    }
    case Type::InList: {
        // A text subject takes the type of the first number or date of the
        // list; the list then converts to the subject's type.
        std::vector<Value> items;
        {
            const OperandOf operand(scope, OperandOf::Operator::In);
            items = emitArgs(em, e, scope);
        }
        Value& x = items.front();
        if (convertsToWhatItMeets(em, x.kind)) {
            for (std::size_t i = 1; i < items.size() && !isNumberOrDate(x.kind); ++i) {
                if (isNumberOrDate(items[i].kind))
                    x = em.coerce(x, items[i].kind);
            }
        }
        QStringList list;
        for (std::size_t i = 1; i < items.size(); ++i)
            list << (isNumberOrDate(x.kind) ? em.coerce(items[i], x.kind).sql : items[i].sql);
        return Value{QStringLiteral("(%1 %2IN (%3))").arg(x.sql, negation, list.join(QStringLiteral(", "))), Kind::Number};
    }
    case Type::InQuery: {
        Value x;
        {
            const OperandOf operand(scope, OperandOf::Operator::In);
            x = em.expr(*e.args[0], scope);
        }
        Kind k = Kind::Unknown;
        const QString sub = em.subquery(*e.query, scope, &k, true);
        if (isNumberOrDate(k))
            x = em.coerce(x, k);
        return Value{QStringLiteral("(%1 %2IN (%3))").arg(x.sql, negation, sub), Kind::Number};
    }
    case Type::Exists:
        return Value{QStringLiteral("(%1EXISTS (%2))").arg(negation, em.subquery(*e.query, scope, nullptr, false)),
                     Kind::Number};
    case Type::IsNull:
        return Value{QStringLiteral("(%1 IS %2NULL)").arg(em.expr(*e.args[0], scope).sql, negation), Kind::Number};
    case Type::Subquery: {
        Kind k = Kind::Unknown;
        const QString sub = em.subquery(*e.query, scope, &k, true);
        return Value{QLatin1Char('(') + sub + QLatin1Char(')'), k};
    }
    default:
        break;
    }
    return Value{QStringLiteral("NULL"), Kind::Null};
}

// An aggregate or analytic function (isAggregate or isRanking), with or
// without OVER. `function` names the SQL function an Oracle aggregate
// becomes.
template <class Emitter, class FunctionOf>
ValueOf<Emitter> aggregateCall(Emitter& em, const ast::Expr& e, Scope& scope, FunctionOf function)
{
    using Value = ValueOf<Emitter>;
    checkAggregateCall(e);
    const QString& name = e.name.front().text;
    QString sql;
    Kind kind = Kind::Number;
    if (isRanking(name)) {
        sql = name.toLower() + QStringLiteral("()");
    } else if (e.starArg) {
        sql = QStringLiteral("count(*)");
    } else {
        Value v = em.expr(*e.args[0], scope);
        if (name == QLatin1String("SUM") || name == QLatin1String("AVG"))
            v = em.coerce(v, Kind::Number);
        if (name == QLatin1String("MIN") || name == QLatin1String("MAX"))
            kind = v.kind;
        sql = function(name) + QLatin1Char('(') + (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + v.sql
            + QLatin1Char(')');
    }
    if (e.over)
        sql += windowClause(*e.over, [&](const ast::Expr& x) { return em.expr(x, scope); });
    Value out{sql, kind};
    out.notNull = aggregateNeverNull(name);
    return out;
}

// DECODE(subject, search, result, ..., default): compared in the type of the
// first search value that is not NULL, NULL matching NULL. A simple CASE is
// enough when no search value can be NULL.
template <class Emitter>
ValueOf<Emitter> decodeCall(Emitter& em, const ast::Expr& e, Scope& scope)
{
    using Value = ValueOf<Emitter>;
    const int n = static_cast<int>(e.args.size());
    if (n < 3)
        throw notEnoughArguments();
    Value subject = em.expr(*e.args[0], scope);
    std::vector<Value> searches;
    std::vector<Value> results;
    bool literalSearches = true;
    for (int i = 1; i + 1 < n; i += 2) {
        searches.push_back(em.expr(*e.args[i], scope));
        results.push_back(em.expr(*e.args[i + 1], scope));
        literalSearches = literalSearches && isNonNullLiteral(*e.args[i]);
    }
    std::optional<Value> otherwise;
    if (n % 2 == 0)
        otherwise = em.expr(*e.args[n - 1], scope);

    const Kind compareKind = firstKind(searches);
    if (isConcrete(compareKind)) {
        subject = em.coerce(subject, compareKind);
        for (Value& s : searches)
            s = em.coerce(s, compareKind);
    }
    const Kind kind = resultKind(results, otherwise);
    auto result = [&](const Value& r) { return em.convertsResult(kind) ? em.coerce(r, kind).sql : r.sql; };

    QString sql = literalSearches ? QStringLiteral("CASE %1").arg(subject.sql) : QStringLiteral("CASE");
    for (std::size_t i = 0; i < searches.size(); ++i) {
        if (literalSearches)
            sql += QStringLiteral(" WHEN %1 THEN %2").arg(searches[i].sql, result(results[i]));
        else
            sql += QStringLiteral(" WHEN %1 THEN %2").arg(em.nullSafeMatch(subject.sql, searches[i].sql), result(results[i]));
    }
    if (otherwise)
        sql += QStringLiteral(" ELSE ") + result(*otherwise);
    Value out{sql + QStringLiteral(" END"), kind};
    out.notNull = neverNull(results, otherwise);
    return out;
}

// CASE, simple or searched. A simple CASE compares in the type of its
// operand or, for a text operand, of the first number or date it meets.
template <class Emitter>
ValueOf<Emitter> caseExpression(Emitter& em, const ast::Expr& e, Scope& scope)
{
    using Value = ValueOf<Emitter>;
    const std::size_t pairsEnd = e.args.size() - 1;
    std::optional<Value> operand;
    if (e.args.front())
        operand = em.expr(*e.args.front(), scope);
    std::vector<Value> whens;
    std::vector<Value> thens;
    for (std::size_t i = 1; i < pairsEnd; i += 2) {
        whens.push_back(em.expr(*e.args[i], scope));
        thens.push_back(em.expr(*e.args[i + 1], scope));
    }
    std::optional<Value> otherwise;
    if (e.args.back())
        otherwise = em.expr(*e.args.back(), scope);

    if (operand) {
        Kind k = operand->kind;
        for (std::size_t i = 0; i < whens.size() && !isNumberOrDate(k); ++i) {
            if (isNumberOrDate(whens[i].kind))
                k = whens[i].kind;
        }
        if (isNumberOrDate(k)) {
            *operand = em.coerce(*operand, k);
            for (Value& w : whens)
                w = em.coerce(w, k);
        }
    }
    const Kind kind = resultKind(thens, otherwise);
    auto result = [&](const Value& r) { return em.convertsResult(kind) ? em.coerce(r, kind).sql : r.sql; };

    QString sql = operand ? QStringLiteral("CASE ") + operand->sql : QStringLiteral("CASE");
    for (std::size_t i = 0; i < whens.size(); ++i)
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(whens[i].sql, result(thens[i]));
    if (otherwise)
        sql += QStringLiteral(" ELSE ") + result(*otherwise);
    Value out{sql + QStringLiteral(" END"), kind};
    out.notNull = neverNull(thens, otherwise);
    return out;
}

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

// SELECT [DISTINCT] items FROM ... [WHERE ...] [GROUP BY ...] [HAVING ...]
// of a block whose sources and WHERE clause are emitted; the ORDER BY is
// each home's own.
template <class Emitter>
QString selectText(Emitter& em, const ast::QueryBlock& b, Scope& scope, const QStringList& items,
                   const OuterJoinPlan& joins, const QString& innerSeparator)
{
    QString sql = QStringLiteral("SELECT ");
    if (b.distinct)
        sql += QStringLiteral("DISTINCT ");
    sql += items.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM ") + joins.fromClause(scope, innerSeparator);
    if (!joins.filters().isEmpty())
        sql += QStringLiteral(" WHERE ") + joins.filters().join(QStringLiteral(" AND "));
    if (!b.groupBy.empty()) {
        QStringList group;
        for (const ast::ExprPtr& g : b.groupBy)
            group << em.expr(*g, scope).sql;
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

} // namespace db::oracle
