#pragma once

// Internal to the server home's translation: the emitter of one statement.

#include "../oracle/OracleAst.h"
#include "../oracle/Scope.h"
#include "PgTranslator.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db::postgres::detail {

using namespace db::oracle;
using namespace db::oracle::ast;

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

class Emitter {
public:
    Emitter(PgCatalog& catalog, const QString& sourceText, const std::vector<QString>& paramNames,
            const ParamKinds& kinds);

    QueryResult query(const Query& q, const Scope* parent);
    QString call(const CallStmt& s);

    const std::vector<Kind>& paramKinds() const { return paramKinds_; }
    const std::vector<QString>& privateTables() const { return privateTables_; }

    Value expr(const Expr& e, Scope& scope);
    Value coerce(Value v, Kind target) const;

    // What the walk both homes share (oracle/ExpressionWalk.h and
    // StatementWalk.h) asks of this dialect, in PgExpressions.cpp.
    // PostgreSQL types a NULL from what it meets, and may refuse to: a NULL
    // that meets a number or a date is given its type; nor does it take a
    // mix of types among the results of a CASE.
    bool typesNulls() const { return true; }
    QString nullSafeMatch(const QString& subject, const QString& search) const
    {
        return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(subject, search);
    }
    bool convertsResult(Kind resultKind) const { return isConcrete(resultKind); }
    QString subquery(const Query& q, const Scope& scope, Kind* firstKind, bool singleColumn);
    Source tableSource(const DottedName& table, const std::optional<Name>& alias);
    Value numberLiteral(const QString& text);
    Value stringLiteral(const QString& text);
    Value dateLiteral(const QDate& date);
    Value parameter(const QString& name);
    Value columnValue(const ColumnRef& ref);
    // SYSDATE, USER and ROWNUM, for a name no source has.
    Value pseudoColumn(const Expr& e);
    Value builtin(const Expr& e, Scope& scope);
    Value routine(const Expr& e, Scope& scope, const DottedName& name);
    Value negative(const Value& number);
    Value arithmetic(const Expr& e, Scope& scope);
    Value comparison(const Expr& e, Scope& scope);
    Value concat(const Expr& e, Scope& scope);
    Value like(const Expr& e, Scope& scope);

private:
    QString queryBlock(const QueryBlock& b, const Scope* parent, std::vector<Column>& columns,
                       const std::vector<OrderItem>* orderBy);
    Source viewSource(const FromItem& f, const Scope* parent);
    void selectItems(const QueryBlock& b, Scope& scope, QStringList& sql, std::vector<Column>& columns);
    static Value daysAfter(const Value& date, const QString& op, const Value& days);
    static Value numberText(const Value& number, const Value& model);
    QString compoundOrderList(const std::vector<OrderItem>& items, const std::vector<Column>& columns);

    Value sequenceValue(const Expr& e, const DottedName& name);
    Value routineValue(const QString& callSql, Kind kind, const Scope& scope);
    QString repeatedRoutineJoins();
    void placeRoutines(QString& sql) const;
    std::optional<Value> switchedFilter(const Expr& e, Scope& scope);

    PgCatalog& catalog_;
    const QString& source_;
    const ParamKinds& kinds_;
    QHash<QString, int> params_;
    std::vector<Kind> paramKinds_;
    std::vector<QString> privateTables_;
    int viewCounter_ = 0;
    int routineCalls_ = 0;   // package routines emitted so far
    // The order of the rows of the block being emitted cannot reach the
    // statement's result: a block that groups reads them, directly or
    // through views that only pass them on (see queryBlock).
    bool rowOrderFree_ = false;
    // Read by viewSource: the rows of the views of the FROM clause being
    // emitted go to a block whose result does not depend on their order.
    bool viewOrderFree_ = false;

    // The routine calls of the query block being emitted, each written as a
    // placeholder until the block's text is complete: a call written more
    // than once in the block (same routine, same arguments) is then computed
    // once, in a LATERAL item of the block's FROM clause, and every other
    // call is written in place. The block takes such calls in its WHERE
    // conjuncts without a (+) marker (those that stay filters, after every
    // join) and, when it neither groups nor aggregates, in its select list.
    struct BlockRoutines {
        const Scope* scope = nullptr;
        bool open = true;
        bool selectList = false;
        std::vector<const Expr*> markedConjuncts;
        bool inMarkedConjunct = false;
        std::vector<std::pair<QString, QString>> calls;   // placeholder, call
        QHash<QString, int> uses;                          // call -> times written
        QHash<QString, QString> lateral;                   // call -> its column in the FROM clause
    };
    std::vector<BlockRoutines*> blockRoutines_;   // innermost block last
    int routinePlaceholders_ = 0;
    int lateralCounter_ = 0;
};

} // namespace db::postgres::detail
