#pragma once

// The walk over an expression's tree, written once for both homes. What the
// homes write alike is written here; for the rest the walk asks the emitter,
// which supplies the SQL of its own dialect through these members:
//
//   Value expr(const ast::Expr&, Scope&);            an expression, emitted (through walkExpr)
//   Value coerce(Value, Kind) const;                 Oracle's implicit conversion
//   bool typesNulls() const;                         whether a NULL that meets a number or a
//                                                    date is converted to its type, as a text is
//   QString nullSafeMatch(const QString& subject, const QString& search) const;
//                                                    DECODE's comparison, where NULL matches NULL
//   bool convertsResult(Kind resultKind) const;     whether CASE and DECODE convert each
//                                                    result to the kind of the first
//   QString subquery(const ast::Query&, const Scope&, Kind* firstKind, bool singleColumn);
//   Value numberLiteral(const QString& text);        as written, '.5' as '0.5'
//   Value stringLiteral(const QString& text);
//   Value dateLiteral(const QDate& date);            DATE 'yyyy-mm-dd', a valid date
//   Value parameter(const QString& name);            :name
//   Value columnValue(const ColumnRef& ref);         a resolved column (or row id)
//   Value pseudoColumn(const ast::Expr&);            a name no source has (SYSDATE, USER, ...)
//   Value builtin(const ast::Expr&, Scope&);         a call of a built-in function
//   Value routine(const ast::Expr&, Scope&, const ast::DottedName&);
//                                                    a function of the data dictionary
//   Value negative(const Value& number);             unary minus of a value read as a number
//   Value arithmetic(const ast::Expr&, Scope&);      + - * /
//   Value comparison(const ast::Expr&, Scope&);      = <> < > <= >=
//   Value concat(const ast::Expr&, Scope&);          ||
//   Value like(const ast::Expr&, Scope&);            [NOT] LIKE
//
// Its Value is an emitted expression with `sql`, `kind` and `notNull`,
// constructible as Value{sql, kind}.

#include "Functions.h"
#include "OracleAst.h"
#include "Ordering.h"
#include "Scope.h"
#include "SemanticErrors.h"
#include "SqlText.h"
#include "StackHeadroom.h"

#include <QDate>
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

// NULLIF(a, b), its arguments converted as a comparison converts them.
template <class Emitter>
ValueOf<Emitter> nullifCall(const Emitter& em, std::vector<ValueOf<Emitter>> args)
{
    using Value = ValueOf<Emitter>;
    expectArguments(static_cast<int>(args.size()), 2, 2);
    coercePair(em, args[0], args[1]);
    return Value{callSql(QStringLiteral("NULLIF"), args), args[0].kind};
}

// A text function of that name (ORA-00904 when there is none, ORA-00909 for
// a wrong number of arguments), its first argument, emitted, read as text
// as Oracle reads it.
template <class Emitter>
const TextFunction& textFunctionCall(const Emitter& em, const ast::Expr& e, std::vector<ValueOf<Emitter>>& args)
{
    const TextFunction* f = textFunction(e.name.front().text);
    if (!f)
        throw invalidIdentifier(e.name);
    expectArguments(static_cast<int>(args.size()), f->minArgs, f->maxArgs);
    args[0] = em.coerce(args[0], Kind::Text);
    return *f;
}

// "head WHEN condition THEN result ... [ELSE otherwise] END", of the kind of
// its first result that is not NULL, each result converted to that kind
// where the dialect converts them; never NULL when no result can be.
template <class Emitter, class Value>
Value caseText(const Emitter& em, const QString& head, const QStringList& conditions, const std::vector<Value>& results,
               const std::optional<Value>& otherwise)
{
    const Kind kind = resultKind(results, otherwise);
    auto result = [&](const Value& r) { return em.convertsResult(kind) ? em.coerce(r, kind).sql : r.sql; };
    QString sql = head;
    for (std::size_t i = 0; i < results.size(); ++i)
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(conditions[i], result(results[i]));
    if (otherwise)
        sql += QStringLiteral(" ELSE ") + result(*otherwise);
    Value out{sql + QStringLiteral(" END"), kind};
    out.notNull = neverNull(results, otherwise);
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
    QStringList conditions;
    for (const Value& search : searches)
        conditions << (literalSearches ? search.sql : em.nullSafeMatch(subject.sql, search.sql));
    const QString head = literalSearches ? QStringLiteral("CASE %1").arg(subject.sql) : QStringLiteral("CASE");
    return caseText(em, head, conditions, results, otherwise);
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
    QStringList conditions;
    for (const Value& w : whens)
        conditions << w.sql;
    return caseText(em, operand ? QStringLiteral("CASE ") + operand->sql : QStringLiteral("CASE"), conditions, thens,
                    otherwise);
}

// A column reference: a column or row id, a pseudo-column, or a function of
// the data dictionary called without parentheses.
template <class Emitter>
ValueOf<Emitter> columnForm(Emitter& em, const ast::Expr& e, Scope& scope)
{
    const ColumnRef ref = resolveColumn(e, scope);
    if (ref.target == ColumnRef::Target::NotAColumn)
        return em.routine(e, scope, e.name);
    if (ref.target == ColumnRef::Target::Unresolved)
        return em.pseudoColumn(e);
    return em.columnValue(ref);
}

// A call: a built-in function has one unquoted name.
template <class Emitter>
ValueOf<Emitter> callForm(Emitter& em, const ast::Expr& e, Scope& scope)
{
    if (e.name.size() == 1 && !e.name.front().quoted)
        return em.builtin(e, scope);
    if (e.name.size() == 1)
        throw invalidIdentifier(e.name);
    return em.routine(e, scope, e.name);
}

// One expression, emitted.
template <class Emitter>
ValueOf<Emitter> walkExpr(Emitter& em, const ast::Expr& e, Scope& scope)
{
    using Value = ValueOf<Emitter>;
    using Type = ast::Expr::Type;
    // The tree the parser accepted may still be too deep for this thread
    // (a chain of operators is parsed in a loop but emitted recursively).
    ensureStackHeadroom();
    switch (e.type) {
    case Type::Number:
        return em.numberLiteral(e.text.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + e.text : e.text);
    case Type::String:
        return em.stringLiteral(e.text);
    case Type::Null:
        return Value{QStringLiteral("NULL"), Kind::Null};
    case Type::DateLiteral: {
        const QDate d = QDate::fromString(e.text, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            throw literalDoesNotMatchFormat();
        return em.dateLiteral(d);
    }
    case Type::Param:
        return em.parameter(e.text);
    case Type::Column:
        return columnForm(em, e, scope);
    case Type::Call:
        return callForm(em, e, scope);
    case Type::Unary: {
        const Value v = em.expr(*e.args[0], scope);
        if (e.op == QLatin1String("NOT"))
            return Value{QStringLiteral("(NOT %1)").arg(v.sql), Kind::Number};
        if (e.op == QLatin1String("+"))
            return v;
        return em.negative(em.coerce(v, Kind::Number));
    }
    case Type::Binary: {
        if (e.op == QLatin1String("AND") || e.op == QLatin1String("OR"))
            return commonForm(em, e, scope);
        static const QStringList arithmeticOps = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                                  QStringLiteral("/")};
        return arithmeticOps.contains(e.op) ? em.arithmetic(e, scope) : em.comparison(e, scope);
    }
    case Type::Concat:
        return em.concat(e, scope);
    case Type::Case:
        return caseExpression(em, e, scope);
    case Type::Like:
        return em.like(e, scope);
    case Type::Between:
    case Type::InList:
    case Type::InQuery:
    case Type::Exists:
    case Type::IsNull:
    case Type::Subquery:
        return commonForm(em, e, scope);
    }
    return Value{QStringLiteral("NULL"), Kind::Null};
}

} // namespace db::oracle
