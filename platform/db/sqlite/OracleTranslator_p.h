#pragma once

// Internal to the Oracle-dialect translation; not part of the driver's API.

#include "../oracle/OracleAst.h"
#include "../oracle/Scope.h"
#include "OracleTranslator.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace db::sqlite::detail {

using namespace db::oracle;

// A registered function's name as written in a call: bare when it is a plain
// identifier, quoted otherwise.
QString functionName(const QString& name);

// One emitted SQLite expression and its Oracle type.
struct Value {
    QString sql;
    Kind kind = Kind::Unknown;
    // Upper-case name of the parameter when the value is a bare parameter,
    // whose kind is only known once it is bound.
    QString param = {};
    // Never NULL, as far as the translation can tell (a literal, a NOT NULL
    // column of a table that is not outer-joined, ...). Such a value sorts
    // the same with either NULLS clause, and none is written for it.
    bool notNull = false;
};

// Translates one parsed statement. Holds the parameter numbering of the
// statement and the counter of generated view names; nothing else.
class StatementTranslator {
public:
    StatementTranslator(Catalog& catalog, const QString& sourceText, const std::vector<QString>& paramNames);

    // `ordered`: whether the order of the rows reaches anyone. An inline view
    // read by a query that orders or groups its own rows is not, and its
    // ORDER BY is then checked but not emitted (a sort nobody sees).
    QueryResult query(const ast::Query& q, const Scope* parent, bool ordered = true);
    QString call(const ast::CallStmt& s);
    // "WITH ... " naming the sub-queries written apart (see nestedQuery), or
    // empty; it goes in front of the statement.
    QString withClause() const;

    // Expressions (OracleExpressions.cpp).
    Value expr(const ast::Expr& e, Scope& scope);
    Value coerce(Value v, Kind target) const;

    // What the walk both homes share (oracle/ExpressionWalk.h and
    // StatementWalk.h) asks of this dialect, in OracleExpressions.cpp.
    // SQLite compares a NULL with anything without converting it.
    bool typesNulls() const { return false; }
    QString nullSafeMatch(const QString& subject, const QString& search) const
    {
        return QStringLiteral("%1 IS %2").arg(subject, search);
    }
    bool convertsResult(Kind resultKind) const { return isNumberOrDate(resultKind); }
    QString subquery(const ast::Query& q, const Scope& scope, Kind* firstKind, bool singleColumn);
    Source tableSource(const ast::DottedName& table, const std::optional<ast::Name>& alias);
    Value numberLiteral(const QString& text);
    Value stringLiteral(const QString& text);
    Value dateLiteral(const QDate& date);
    Value parameter(const QString& name);
    Value columnValue(const ColumnRef& ref);
    // SYSDATE, USER and ROWNUM, for a name no source has.
    Value pseudoColumn(const ast::Expr& e);
    Value builtin(const ast::Expr& e, Scope& scope);
    Value routine(const ast::Expr& e, Scope& scope, const ast::DottedName& name);
    Value negative(const Value& number);
    Value arithmetic(const ast::Expr& e, Scope& scope);
    Value comparison(const ast::Expr& e, Scope& scope);
    Value concat(const ast::Expr& e, Scope& scope);
    Value like(const ast::Expr& e, Scope& scope);

private:
    QString queryBlock(const ast::QueryBlock& b, const Scope* parent, std::vector<Column>& columns,
                       const std::vector<ast::OrderItem>* orderBy, bool ordered);
    Source viewSource(const ast::FromItem& f, const Scope* parent, bool ordered);
    void selectItems(const ast::QueryBlock& b, Scope& scope, QStringList& sql, std::vector<Column>& columns);
    QString compoundOrderList(const std::vector<ast::OrderItem>& items, const std::vector<Column>& columns);
    // A sub-query of a block under `parent`: its text, or, when it nests
    // deep and refers to nothing outside itself, the name of a query of the
    // WITH clause that holds it (`*named` set).
    QueryResult nestedQuery(const ast::Query& q, const Scope* parent, bool ordered, bool* named);

    QString param(const QString& name) const;

    Catalog& catalog_;
    const QString& source_;
    QHash<QString, int> params_;
    int viewCounter_ = 0;
    // While a sub-query is translated: the level of the outermost block its
    // columns come from, and how many sub-queries its text nests.
    int outermostReference_ = 0;
    int nestedHeight_ = 0;
    QStringList withQueries_;   // "name AS (query)", inner ones first
};

} // namespace db::sqlite::detail
