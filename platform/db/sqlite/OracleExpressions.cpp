// The embedded home's side of the expression walk (oracle/ExpressionWalk.h):
// literals, Oracle's implicit conversions and the built-in functions as
// SQLite and the functions registered on it write them.

#include "../DateTime.h"
#include "../Error.h"
#include "../oracle/ExpressionWalk.h"
#include "../oracle/Functions.h"
#include "../oracle/Ordering.h"
#include "../oracle/Routines.h"
#include "../oracle/SemanticErrors.h"
#include "../oracle/SqlText.h"
#include "../oracle/StackHeadroom.h"
#include "Dictionary.h"
#include "OracleTranslator_p.h"

#include <QRegularExpression>

namespace db::sqlite::detail {

using namespace db::oracle::ast;

QString functionName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch() ? name : quoteIdentifier(name);
}

Value StatementTranslator::coerce(Value v, Kind target) const
{
    const std::optional<Conversion> conversion = implicitConversion(v.kind, target);
    if (!conversion)
        return v;
    static const char* const functions[] = {"ORA_TO_NUMBER", "ORA_TO_DATE", "ORA_TO_CHAR_NUM", "ORA_DATE_TEXT"};
    return Value{QLatin1String(functions[static_cast<int>(*conversion)]) + QLatin1Char('(') + v.sql + QLatin1Char(')'),
                 target};
}

Value StatementTranslator::expr(const Expr& e, Scope& scope)
{
    return walkExpr(*this, e, scope);
}

Value StatementTranslator::numberLiteral(const QString& text)
{
    return Value{text, Kind::Number, {}, true};
}

Value StatementTranslator::stringLiteral(const QString& text)
{
    return Value{quoteLiteral(text), Kind::Text, {}, true};
}

// A date is a number of days in the embedded database.
Value StatementTranslator::dateLiteral(const QDate& date)
{
    return Value{QString::number(toDays(date)), Kind::Date, {}, true};
}

Value StatementTranslator::parameter(const QString& name)
{
    return Value{param(name), Kind::Unknown, name.toUpper()};
}

Value StatementTranslator::negative(const Value& number)
{
    return Value{QStringLiteral("(- %1)").arg(number.sql), number.kind == Kind::Null ? Kind::Null : Kind::Number};
}

Value StatementTranslator::concat(const Expr& e, Scope& scope)
{
    std::vector<Value> parts = emitArgs(*this, e, scope);
    // NULLs are skipped: one part that is never NULL is enough.
    const bool notNull = std::any_of(parts.begin(), parts.end(), [](const Value& p) { return p.notNull; });
    for (Value& p : parts) {
        if (p.kind == Kind::Date)
            p = coerce(p, Kind::Text);
    }
    return Value{callSql(QStringLiteral("ORA_CONCAT"), parts), Kind::Text, {}, notNull};
}

Value StatementTranslator::like(const Expr& e, Scope& scope)
{
    std::vector<Value> parts = emitArgs(*this, e, scope);
    for (Value& p : parts)
        p = coerce(p, Kind::Text);
    const QString like = callSql(QStringLiteral("ORA_LIKE"), parts);
    return Value{e.negated ? QStringLiteral("(NOT %1)").arg(like) : like, Kind::Number};
}

Value StatementTranslator::columnValue(const ColumnRef& ref)
{
    outermostReference_ = std::min(outermostReference_, ref.owner->level);
    const QString alias = quoteIdentifier(ref.source().sqlAlias);
    if (ref.target == ColumnRef::Target::RowId)
        return Value{alias + QStringLiteral(".ROWID"), Kind::Text};
    return Value{alias + QLatin1Char('.') + quoteIdentifier(ref.column->sqlName), ref.column->kind, ref.column->param,
                 ref.notNull()};
}

Value StatementTranslator::pseudoColumn(const Expr& e)
{
    const Name& n = e.name.front();
    if (!n.quoted) {
        if (n.text == QLatin1String("SYSDATE") && !e.outerJoin)
            return Value{QStringLiteral("ORA_SYSDATE()"), Kind::Date};
        if (n.text == QLatin1String("USER") && !e.outerJoin)
            return Value{QStringLiteral("%1()").arg(QLatin1String(dictionary::kUserFunction)), Kind::Text};
        if (n.text == QLatin1String("ROWNUM"))
            throw Error::oracle(904, QStringLiteral("\"ROWNUM\": pseudocoluna não suportada pelo banco embutido"));
    }
    throw invalidIdentifier(e.name);
}

Value StatementTranslator::routine(const Expr& e, Scope& scope, const DottedName& n)
{
    const Catalog::Routine r = functionFor(catalog_, n, static_cast<int>(e.args.size()));
    const std::vector<Value> values = emitArgs(*this, e, scope);
    return Value{callSql(functionName(r.sqliteName), values), kindOfField(*r.returnKind)};
}

Value StatementTranslator::builtin(const Expr& e, Scope& scope)
{
    const QString& name = e.name.front().text;
    const int n = static_cast<int>(e.args.size());
    auto expect = [&](int min, int max) { expectArguments(n, min, max); };

    // Aggregates and analytic functions, with or without OVER.
    if (isAggregate(name) || isRanking(name)) {
        // SUM adds up as NUMBER does (exact to the cent), see ORA_SUM.
        return aggregateCall(*this, e, scope, [](const QString& function) {
            return function == QLatin1String("SUM") ? QStringLiteral("ORA_SUM") : function.toLower();
        });
    }
    if (e.over)
        throw windowNotAllowed(name);

    if (name == QLatin1String("DECODE"))
        return decodeCall(*this, e, scope);

    std::vector<Value> v = emitArgs(*this, e, scope);
    if (name == QLatin1String("NVL") || name == QLatin1String("COALESCE")) {
        if (name == QLatin1String("NVL"))
            expect(2, 2);
        else
            expect(2, 1000);
        const Kind kind = firstKind(v);
        for (Value& x : v)
            x = coerce(x, isNumberOrDate(kind) ? kind : Kind::Unknown);
        return Value{callSql(QStringLiteral("COALESCE"), v), kind};
    }
    if (name == QLatin1String("NVL2")) {
        // The second or third argument, as the first is there or not; both
        // take the type of the first of them that is not NULL.
        expect(3, 3);
        std::vector<Value> results = {v[1], v[2]};
        const Kind kind = firstKind(results);
        for (Value& x : results)
            x = coerce(x, isNumberOrDate(kind) ? kind : Kind::Unknown);
        return Value{QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(v[0].sql, results[0].sql, results[1].sql),
                     kind};
    }
    if (name == QLatin1String("NULLIF"))
        return nullifCall(*this, v);
    if (name == QLatin1String("GREATEST") || name == QLatin1String("LEAST")) {
        expect(1, 1000);
        const Kind kind = firstKind(v);
        for (Value& x : v)
            x = coerce(x, isNumberOrDate(kind) ? kind : Kind::Unknown);
        return Value{callSql(QStringLiteral("ORA_") + name, v), kind};
    }
    if (name == QLatin1String("ABS")) {
        expect(1, 1);
        return Value{callSql(QStringLiteral("abs"), std::vector<Value>{coerce(v[0], Kind::Number)}), Kind::Number};
    }
    if (name == QLatin1String("TO_CHAR")) {
        expect(1, 2);
        if (v[0].kind == Kind::Number)
            return Value{callSql(QStringLiteral("ORA_TO_CHAR_NUM"), v), Kind::Text};
        if (v[0].kind == Kind::Date)
            return Value{callSql(QStringLiteral("ORA_TO_CHAR_DATE"), v), Kind::Text};
        if (v.size() == 1)
            return Value{v[0].sql, Kind::Text};
        // With a model, Oracle reads a text as a number. A parameter's kind
        // is known only when it runs: a date arrives as a number of days,
        // told apart by a model that only a date has.
        if (v[0].kind == Kind::Text)
            return Value{callSql(QStringLiteral("ORA_TO_CHAR_NUM"), v), Kind::Text};
        return Value{callSql(QStringLiteral("ORA_TO_CHAR_ANY"), v), Kind::Text};
    }
    if (name == QLatin1String("TO_NUMBER")) {
        expect(1, 2);
        return Value{callSql(QStringLiteral("ORA_TO_NUMBER"), v), Kind::Number};
    }
    if (name == QLatin1String("TO_DATE")) {
        expect(1, 2);
        return Value{callSql(QStringLiteral("ORA_TO_DATE"), v), Kind::Date};
    }
    if (name == QLatin1String("TRUNC") || name == QLatin1String("ROUND")) {
        expect(1, 2);
        if (v[0].kind == Kind::Date) {
            return Value{callSql(name == QLatin1String("TRUNC") ? QStringLiteral("ORA_TRUNC_DATE")
                                                                : QStringLiteral("ORA_ROUND_DATE"), v),
                         Kind::Date};
        }
        v[0] = coerce(v[0], Kind::Number);
        return Value{callSql(name == QLatin1String("TRUNC") ? QStringLiteral("ORA_TRUNC_NUM") : QStringLiteral("ORA_ROUND_NUM"), v),
                     Kind::Number};
    }

    // Text functions: the first argument is read as text, as Oracle does.
    const TextFunction& f = textFunctionCall(*this, e, v);
    return Value{callSql(QStringLiteral("ORA_") + name, v), f.result};
}

Value StatementTranslator::comparison(const Expr& e, Scope& scope)
{
    Value a = expr(*e.args[0], scope);
    Value b = expr(*e.args[1], scope);
    coercePair(*this, a, b);
    return Value{QStringLiteral("(%1 %2 %3)").arg(a.sql, e.op, b.sql), Kind::Number};
}

Value StatementTranslator::arithmetic(const Expr& e, Scope& scope)
{
    Value a = expr(*e.args[0], scope);
    Value b = expr(*e.args[1], scope);
    const QString& op = e.op;
    Kind kind = Kind::Number;
    if (op == QLatin1String("-") && a.kind == Kind::Date && b.kind == Kind::Date) {
        kind = Kind::Number;                   // days between two dates
    } else if (op == QLatin1String("-") && isTextOrUnknown(a.kind) && b.kind == Kind::Date) {
        a = coerce(a, Kind::Date);
    } else if ((op == QLatin1String("+") || op == QLatin1String("-")) && a.kind == Kind::Date) {
        b = coerce(b, Kind::Number);           // date plus or minus days
        kind = Kind::Date;
    } else if (op == QLatin1String("+") && b.kind == Kind::Date) {
        a = coerce(a, Kind::Number);
        kind = Kind::Date;
    } else {
        a = coerce(a, Kind::Number);
        b = coerce(b, Kind::Number);
    }
    // Oracle divides exactly and refuses a zero divisor; a date moved by
    // days must stay within the years a DATE holds.
    if (op == QLatin1String("/"))
        return Value{QStringLiteral("ORA_DIVIDE(%1, %2)").arg(a.sql, b.sql), kind};
    if (kind == Kind::Date) {
        const Value& date = a.kind == Kind::Date ? a : b;
        const Value& days = a.kind == Kind::Date ? b : a;
        const QString offset = op == QLatin1String("-") ? QStringLiteral("-(%1)").arg(days.sql) : days.sql;
        return Value{QStringLiteral("ORA_ADD_DAYS(%1, %2)").arg(date.sql, offset), kind};
    }
    return Value{QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), kind};
}

} // namespace db::sqlite::detail
