#pragma once

// Oracle's built-in functions as both homes know them: which exist, how many
// arguments each takes, what they return. How each is written differs by
// home.

#include "Kind.h"
#include "OracleAst.h"

#include <QString>

#include <optional>

#include <vector>

namespace db::oracle {

bool isAggregate(const QString& name);   // COUNT, SUM, MIN, MAX, AVG
bool isRanking(const QString& name);     // ROW_NUMBER, RANK, DENSE_RANK

// Checks an aggregate or analytic call before any argument is emitted: a
// ranking function takes no argument and needs OVER (ORA-00909,
// ORA-30484), only COUNT takes * (ORA-00936), the others one argument.
void checkAggregateCall(const ast::Expr& e);
// COUNT and the ranking functions always have a value.
bool aggregateNeverNull(const QString& name);

// Throws ORA-00909 unless min <= count <= max.
void expectArguments(int count, int min, int max);

// The text functions, whose first argument is read as text.
struct TextFunction {
    const char* name;
    int minArgs;
    int maxArgs;
    Kind result;
};
// The text function of that name, or null.
const TextFunction* textFunction(const QString& name);

// The kind of the first value that is not a NULL literal (null entries are
// skipped): the result type of NVL, COALESCE, CASE and DECODE.
template <class Value>
Kind firstKind(const std::vector<const Value*>& values)
{
    for (const Value* v : values) {
        if (v && v->kind != Kind::Null)
            return v->kind;
    }
    return Kind::Null;
}

template <class Value>
Kind firstKind(const std::vector<Value>& values)
{
    std::vector<const Value*> all;
    for (const Value& v : values)
        all.push_back(&v);
    return firstKind(all);
}

// The kind of a CASE or DECODE: that of its first result that is not NULL,
// the ELSE branch last.
template <class Value>
Kind resultKind(const std::vector<Value>& results, const std::optional<Value>& otherwise)
{
    std::vector<const Value*> all;
    for (const Value& r : results)
        all.push_back(&r);
    all.push_back(otherwise ? &*otherwise : nullptr);
    return firstKind(all);
}

// A CASE or DECODE is never NULL when it has an ELSE and no result can be.
template <class Value>
bool neverNull(const std::vector<Value>& results, const std::optional<Value>& otherwise)
{
    if (!otherwise || !otherwise->notNull)
        return false;
    for (const Value& r : results) {
        if (!r.notNull)
            return false;
    }
    return true;
}

// A literal whose value can never be NULL, so that a simple CASE compares it
// exactly as DECODE would.
bool isNonNullLiteral(const ast::Expr& e);

} // namespace db::oracle
