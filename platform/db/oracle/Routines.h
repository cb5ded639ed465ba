#pragma once

// Routines of the data dictionary as Oracle finds them: OWNER.NAME or
// OWNER.PACKAGE.NAME, checked against the call's arguments. Each home's
// catalog answers with its own Routine (what to call, its kinds); anything
// with `minArgs`, `maxArgs` and an optional `returnKind` does.

#include "OracleAst.h"
#include "SemanticErrors.h"
#include "SqlText.h"

#include <optional>

namespace db::oracle {

// The routine `name` stands for, when there is one. A single name is a
// routine of the session's own schema.
template <class Catalog>
auto findRoutine(Catalog& catalog, const ast::DottedName& n) -> decltype(catalog.routine(QString(), QString(), QString()))
{
    if (n.size() == 3)
        return catalog.routine(n[0].text, n[1].text, n[2].text);
    if (n.size() == 2)
        return catalog.routine(n[0].text, QString(), n[1].text);
    if (n.size() == 1)
        return catalog.routine(QString(), QString(), n[0].text);
    return std::nullopt;
}

// The procedure a CALL names (ORA-06550 when there is none, or it does not
// take that many arguments).
template <class Catalog>
auto procedureFor(Catalog& catalog, const ast::CallStmt& s)
{
    const auto r = findRoutine(catalog, s.name);
    const QString shown = dottedText(s.name, QStringLiteral("."));
    if (!r)
        throw procedureUndeclared(shown);
    const int count = static_cast<int>(s.args.size());
    if (count < r->minArgs || count > r->maxArgs)
        throw procedureArgumentsWrong(shown);
    return *r;
}

// The function a dotted name calls inside an expression (ORA-00904 when
// there is none, ORA-06553 for a wrong number of arguments or a procedure).
template <class Catalog>
auto functionFor(Catalog& catalog, const ast::DottedName& n, int argCount)
{
    decltype(findRoutine(catalog, n)) r;
    if (n.size() == 2 || n.size() == 3)
        r = findRoutine(catalog, n);
    if (!r)
        throw invalidIdentifier(n);
    const QString shown = dottedText(n, QStringLiteral("."));
    if (argCount < r->minArgs || argCount > r->maxArgs)
        throw functionArgumentsWrong(shown);
    if (!r->returnKind)
        throw notAFunction(shown);
    return *r;
}

} // namespace db::oracle
