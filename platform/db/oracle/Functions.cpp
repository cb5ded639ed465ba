/*
 * Classifies Oracle's built-in functions by name and checks how their calls are written. The name
 * tests compare exactly, so they count on the upper-case text the lexer gives unquoted names.
 * checkAggregateCall builds on isRanking and expectArguments and reports a bad call by throwing.
 */
#include "Functions.h"

#include "SemanticErrors.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace db::oracle {

using namespace ast;

bool isAggregate(const QString& name)
{
    static const QStringList aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MIN"),
                                           QStringLiteral("MAX"), QStringLiteral("AVG")};
    return aggregates.contains(name);
}

bool isRanking(const QString& name)
{
    static const QStringList ranking = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),
                                        QStringLiteral("DENSE_RANK")};
    return ranking.contains(name);
}

void checkAggregateCall(const Expr& e)
{
    // front() needs a non-empty name, and a dotted name is judged by its first part.
    const QString& name = e.name.front().text;
    const int n = static_cast<int>(e.args.size());
    if (isRanking(name)) {
        expectArguments(n, 0, 0);
        if (!e.over)
            throw windowMissing();
    } else if (e.starArg) {
        if (name != QLatin1String("COUNT"))
            throw missingExpression();
    } else {
        expectArguments(n, 1, 1);
    }
}

bool aggregateNeverNull(const QString& name)
{
    // COUNT gives 0 over no rows, where SUM, MIN, MAX and AVG give NULL.
    return isRanking(name) || name == QLatin1String("COUNT");
}

void expectArguments(int count, int min, int max)
{
    if (count < min || count > max)
        throw wrongArgumentCount();
}

const TextFunction* textFunction(const QString& name)
{
    // Static storage keeps the returned pointer valid after the call.
    static const TextFunction functions[] = {
        {"SUBSTR", 2, 3, Kind::Text},   {"TRIM", 1, 1, Kind::Text},     {"LTRIM", 1, 2, Kind::Text},
        {"RTRIM", 1, 2, Kind::Text},    {"UPPER", 1, 1, Kind::Text},    {"LOWER", 1, 1, Kind::Text},
        {"LENGTH", 1, 1, Kind::Number}, {"INSTR", 2, 4, Kind::Number},  {"LPAD", 2, 3, Kind::Text},
        {"RPAD", 2, 3, Kind::Text},     {"REPLACE", 2, 3, Kind::Text},
    };
    const auto f = std::find_if(std::begin(functions), std::end(functions),
                                [&](const TextFunction& t) { return name == QLatin1String(t.name); });
    return f == std::end(functions) ? nullptr : f;
}

bool isNonNullLiteral(const Expr& e)
{
    // The parser gives '' the type Null, so it fails here like a written NULL.
    return e.type == Expr::Type::Number || e.type == Expr::Type::String || e.type == Expr::Type::DateLiteral;
}

} // namespace db::oracle
