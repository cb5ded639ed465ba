#pragma once

// Internal to the server home's translation: the emitter of one statement.

#include "PgTranslator.h"

namespace db::postgres::detail {

using namespace db::sqlite::ast;
using db::sqlite::detail::dottedText;

// One emitted PostgreSQL expression and its Oracle type.
struct Value {
    QString sql;
    Kind kind = Kind::Unknown;
    // Never NULL as far as the translation can tell.
    bool notNull = false;
    // A literal as written (numbers and texts), for the native forms that
    // need a constant (TRUNC's model, SUBSTR's positions).
    std::optional<QString> literal = {};
    // A column the server holds as bigint (a whole-number key or code).
    bool wholeNumber = false;
};

struct Column {
    QString name;      // the Oracle name (upper case unless quoted)
    QString sqlName;   // the name to write in PostgreSQL, unquoted
    Kind kind = Kind::Unknown;
    bool notNull = false;
    bool wholeNumber = false;  // bigint on the server
};

struct Source {
    QString exposed;                 // name that qualifies its columns; empty for an unnamed view
    QString sqlAlias;
    QString sqlText;                 // the FROM item without its alias
    std::vector<Column> columns;
    bool isTable = false;
    bool outerJoined = false;
};

struct ConjunctUse {
    std::vector<int> referenced;
    std::vector<int> marked;
    int orDepth = 0;
    int inDepth = 0;
};

struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
    int level = 0;
    ConjunctUse* conjunct = nullptr;
};

struct QueryResult {
    QString sql;
    std::vector<Column> columns;
};

class Emitter {
public:
    Emitter(PgCatalog& catalog, const QString& sourceText, const std::vector<QString>& paramNames,
            const ParamKinds& kinds);

    QueryResult query(const Query& q, const Scope* parent);
    QString insert(const InsertStmt& s);
    QString update(const UpdateStmt& s);
    QString remove(const DeleteStmt& s);
    QString call(const CallStmt& s);

    const std::vector<Kind>& paramKinds() const { return paramKinds_; }

    Value expr(const Expr& e, Scope& scope);
    Value coerce(Value v, Kind target) const;

private:
    QString queryBlock(const QueryBlock& b, const Scope* parent, std::vector<Column>& columns,
                       const std::vector<OrderItem>* orderBy);
    Source tableSource(const DottedName& table, const std::optional<Name>& alias);
    Source viewSource(const FromItem& f, const Scope* parent);
    QString fromClause(const Scope& scope, const std::vector<std::vector<QString>>& on,
                       const std::vector<std::vector<int>>& dependencies, const std::vector<bool>& optional);
    void selectItems(const QueryBlock& b, Scope& scope, QStringList& sql, std::vector<Column>& columns);
    QString orderItem(const OrderItem& o, const QString& exprSql, bool notNull) const;
    QString orderList(const std::vector<OrderItem>& items, Scope& scope, const std::vector<Column>* outputs);
    QString compoundOrderList(const std::vector<OrderItem>& items, const std::vector<Column>& columns);
    QString subquery(const Query& q, const Scope& scope, Kind* firstKind, bool singleColumn);

    Value column(const Expr& e, Scope& scope);
    Value call(const Expr& e, Scope& scope);
    Value builtin(const Expr& e, Scope& scope);
    Value routine(const Expr& e, Scope& scope, const DottedName& name);
    Value sequenceValue(const Expr& e, const DottedName& name);
    Value decode(const Expr& e, Scope& scope);
    Value caseExpr(const Expr& e, Scope& scope);
    Value comparison(const Expr& e, Scope& scope);
    std::optional<Value> switchedFilter(const Expr& e, Scope& scope);
    Value arithmetic(const Expr& e, Scope& scope);
    QString window(const WindowSpec& w, Scope& scope);
    std::vector<Value> args(const Expr& e, Scope& scope);
    Value param(const QString& name);
    QString expressionName(const Expr& e) const;

    PgCatalog& catalog_;
    const QString& source_;
    const ParamKinds& kinds_;
    QHash<QString, int> params_;
    std::vector<Kind> paramKinds_;
    int viewCounter_ = 0;
    int routineCalls_ = 0;   // package routines emitted so far
};

} // namespace db::postgres::detail
