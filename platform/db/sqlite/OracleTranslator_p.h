#pragma once

// Internal to the Oracle-dialect translation; not part of the driver's API.

#include "../oracle/OracleAst.h"
#include "OracleTranslator.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace db::sqlite::detail {

// The Oracle type of an expression as far as the translation knows it. A
// parameter's type is only known at run time (Unknown); a NULL literal takes
// the type of whatever it meets.
enum class Kind { Null, Unknown, Text, Number, Date, Blob };

Kind kindOfDeclType(const QString& declType);
Kind kindOfField(FieldKind k);
FieldKind fieldKindOf(Kind k);
bool isConcrete(Kind k);   // Text, Number, Date or Blob

QString quoteIdentifier(const QString& name);
QString quoteLiteral(const QString& text);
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

struct ResultColumn {
    QString name;
    Kind kind = Kind::Unknown;
    QString param = {};  // as Value::param, carried through inline views
    bool notNull = false;  // as Value::notNull
};

// A row source of a query block (table, private table, DUAL or inline view).
struct Source {
    QString exposed;                   // name that qualifies its columns; empty for an unnamed view
    QString sqlAlias;                  // alias written into the SQLite text
    QString sqlText;                   // the FROM item without its alias
    std::vector<ResultColumn> columns;
    bool isTable = false;              // has a ROWID
    bool outerJoined = false;          // a row of NULLs where nothing matches
};

struct Scope;

// Bookkeeping of one WHERE conjunct of a query block while it is emitted:
// which sources of the block it references and which carry the (+) marker.
struct ConjunctUse {
    std::vector<int> referenced;
    std::vector<int> marked;
    int orDepth = 0;
    int inDepth = 0;
};

struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
    int level = 0;                     // 0 for the statement's own blocks, one more per sub-query
    ConjunctUse* conjunct = nullptr;   // set while a WHERE conjunct of this block is emitted
};

struct QueryResult {
    QString sql;
    std::vector<ResultColumn> columns;
};

// Translates one parsed statement. Holds the parameter numbering of the
// statement and the counter of generated view names; nothing else.
class StatementTranslator {
public:
    StatementTranslator(Catalog& catalog, const QString& sourceText, const std::vector<QString>& paramNames);

    // `ordered`: whether the order of the rows reaches anyone. An inline view
    // read by a query that orders or groups its own rows is not, and its
    // ORDER BY is then checked but not emitted (a sort nobody sees).
    QueryResult query(const oracle::ast::Query& q, const Scope* parent, bool ordered = true);
    QString insert(const oracle::ast::InsertStmt& s);
    QString update(const oracle::ast::UpdateStmt& s);
    QString remove(const oracle::ast::DeleteStmt& s);
    QString call(const oracle::ast::CallStmt& s);
    // "WITH ... " naming the sub-queries written apart (see nestedQuery), or
    // empty; it goes in front of the statement.
    QString withClause() const;

    // Expressions (OracleExpressions.cpp).
    Value expr(const oracle::ast::Expr& e, Scope& scope);
    Value coerce(Value v, Kind target) const;

private:
    QString queryBlock(const oracle::ast::QueryBlock& b, const Scope* parent, std::vector<ResultColumn>& columns,
                       const std::vector<oracle::ast::OrderItem>* orderBy, bool ordered);
    Source tableSource(const oracle::ast::DottedName& table, const std::optional<oracle::ast::Name>& alias);
    Source viewSource(const oracle::ast::FromItem& f, const Scope* parent, bool ordered);
    QString fromClause(const Scope& scope, const std::vector<std::vector<QString>>& onConditions,
                       const std::vector<std::vector<int>>& dependencies, const std::vector<bool>& optional);
    void selectItems(const oracle::ast::QueryBlock& b, Scope& scope, QStringList& sql, std::vector<ResultColumn>& columns);
    QString orderItem(const oracle::ast::OrderItem& o, const QString& exprSql, bool notNull) const;
    QString orderList(const std::vector<oracle::ast::OrderItem>& items, Scope& scope,
                      const std::vector<ResultColumn>* outputNames);
    QString compoundOrderList(const std::vector<oracle::ast::OrderItem>& items, const std::vector<ResultColumn>& columns);
    QString subquery(const oracle::ast::Query& q, const Scope& scope, Kind* firstKind, bool singleColumn);
    // A sub-query of a block under `parent`: its text, or, when it nests
    // deep and refers to nothing outside itself, the name of a query of the
    // WITH clause that holds it (`*named` set).
    QueryResult nestedQuery(const oracle::ast::Query& q, const Scope* parent, bool ordered, bool* named);

    Value column(const oracle::ast::Expr& e, Scope& scope);
    Value call(const oracle::ast::Expr& e, Scope& scope);
    Value builtin(const oracle::ast::Expr& e, Scope& scope);
    Value routine(const oracle::ast::Expr& e, Scope& scope, const oracle::ast::DottedName& name);
    Value decode(const oracle::ast::Expr& e, Scope& scope);
    Value caseExpr(const oracle::ast::Expr& e, Scope& scope);
    Value comparison(const oracle::ast::Expr& e, Scope& scope);
    Value arithmetic(const oracle::ast::Expr& e, Scope& scope);
    QString window(const oracle::ast::WindowSpec& w, Scope& scope);
    std::vector<Value> args(const oracle::ast::Expr& e, Scope& scope);
    QString param(const QString& name) const;

    QString expressionName(const oracle::ast::Expr& e) const;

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

QString dottedText(const oracle::ast::DottedName& n, const QString& separator);

} // namespace db::sqlite::detail
