#pragma once

// Pieces of SQL text both dialects write the same way, and the names Oracle
// gives to what a statement does not name.

#include "OracleAst.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db::oracle {

QString quoteIdentifier(const QString& name);
QString quoteLiteral(const QString& text);
// The parts of a dotted name joined by `separator`, as written (no quotes).
QString dottedText(const ast::DottedName& n, const QString& separator);

// The name Oracle gives an unaliased select item: a column's own name, else
// the expression's text as written in `source`, without blanks, upper case.
QString expressionName(const QString& source, const ast::Expr& e);

// function(arg, arg, ...) over emitted values (anything with a `sql` text).
template <class Value>
QString callSql(const QString& function, const std::vector<Value>& args)
{
    QStringList sql;
    for (const Value& a : args)
        sql << a.sql;
    return function + QLatin1Char('(') + sql.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace db::oracle
