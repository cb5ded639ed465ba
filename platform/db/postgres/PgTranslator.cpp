#include "PgTranslator.h"

#include "../Error.h"
#include "../oracle/CatalogTables.h"
#include "../oracle/Functions.h"
#include "../oracle/OracleParser.h"
#include "../oracle/OuterJoins.h"
#include "../oracle/Ordering.h"
#include "../oracle/Routines.h"
#include "../oracle/SemanticErrors.h"
#include "../oracle/SqlText.h"
#include "../oracle/StackHeadroom.h"
#include "../oracle/StatementWalk.h"
#include "PgEmitter_p.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace db::postgres {

Kind kindOfPgType(const QString& type)
{
    const QString t = type.trimmed().toLower();
    if (t == QLatin1String("bytea"))
        return Kind::Blob;
    if (t == QLatin1String("boolean"))
        return Kind::Number;
    return oracle::kindOfDeclType(t);
}

namespace detail {

namespace {

// PostgreSQL cuts names at 63 bytes; a longer Oracle name (an unaliased
// expression) is written under a short name of its own and keeps its Oracle
// name in the result's description.
QString sqlColumnName(const QString& name, std::size_t position)
{
    return name.toUtf8().size() <= 63 ? name : QStringLiteral("ora$c%1").arg(position + 1);
}

// A call `pick` takes in the expression, outside its sub-queries.
template <class Pick>
bool anyCall(const Expr& e, Pick pick)
{
    if (e.type == Expr::Type::Call && e.name.size() == 1 && pick(e))
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [&](const ExprPtr& a) { return a && anyCall(*a, pick); });
}

// An aggregate or analytic call in the expression, outside its sub-queries.
bool aggregates(const Expr& e)
{
    return anyCall(e, [](const Expr& c) { return c.over || isAggregate(c.name.front().text); });
}

bool anySelectItem(const QueryBlock& b, bool (*test)(const Expr&))
{
    return std::any_of(b.items.begin(), b.items.end(), [&](const SelectItem& i) { return i.expr && test(*i.expr); });
}

// The block makes groups of its rows: what it returns does not depend on
// the order in which its sources give them (its aggregates are COUNT, SUM,
// MIN, MAX and AVG; an analytic call works on the groups, after grouping).
bool groupsRows(const QueryBlock& b)
{
    return !b.groupBy.empty() || b.having || anySelectItem(b, [](const Expr& e) {
        return anyCall(e, [](const Expr& c) { return !c.over && isAggregate(c.name.front().text); });
    });
}

// An analytic call in the block's select list: ROW_NUMBER() and the like
// number the rows in the order they come when their own ORDER BY leaves ties.
bool numbersRows(const QueryBlock& b)
{
    return anySelectItem(b, [](const Expr& e) { return anyCall(e, [](const Expr& c) { return c.over != nullptr; }); });
}

// A (+) marker in the expression; a sub-query in it counts as one.
bool marksOuterJoin(const Expr& e)
{
    if (e.outerJoin || e.query)
        return true;
    return std::any_of(e.args.begin(), e.args.end(), [](const ExprPtr& a) { return a && marksOuterJoin(*a); });
}

// Unquoted Oracle names are upper case; the server's objects are lower case.
QString serverName(const Name& n)
{
    return n.quoted ? n.text : n.text.toLower();
}

} // namespace

Emitter::Emitter(PgCatalog& catalog, const QString& sourceText, const std::vector<QString>& paramNames,
                 const ParamKinds& kinds)
    : catalog_(catalog), source_(sourceText), kinds_(kinds)
{
    for (std::size_t k = 0; k < paramNames.size(); ++k) {
        params_.insert(paramNames[k], static_cast<int>(k) + 1);
        paramKinds_.push_back(kinds.value(paramNames[k], Kind::Null));
    }
}

Value Emitter::parameter(const QString& name)
{
    const QString upper = name.toUpper();
    const int k = params_.value(upper);
    const Kind kind = paramKinds_.at(k - 1);
    // A NULL of no declared type takes the type of whatever it meets, as a
    // NULL literal does; its parameter is sent but not referenced.
    if (kind == Kind::Null)
        return Value{QStringLiteral("NULL"), Kind::Null};
    return Value{QStringLiteral("$%1").arg(k), kind};
}

Source Emitter::tableSource(const DottedName& table, const std::optional<Name>& alias)
{
    Source s = namedSource(table, alias);
    if (isDual(table)) {
        s.sqlText = QStringLiteral("(SELECT 'X'::varchar AS \"DUMMY\")");
        s.columns.push_back(Column{QStringLiteral("DUMMY"), QStringLiteral("DUMMY"), Kind::Text, true});
        return s;
    }
    const CatalogTable<PgCatalog> t = lookupTable(catalog_, table, QStringLiteral("pg_temp"));
    if (t.privateName) {
        s.sqlText = QStringLiteral("pg_temp.") + quoteIdentifier(*t.privateName);
        if (std::find(privateTables_.begin(), privateTables_.end(), s.sqlText) == privateTables_.end())
            privateTables_.push_back(s.sqlText);
    } else
        s.sqlText = t.owner.isEmpty() ? quoteIdentifier(serverName(table.back()))
                                      : quoteIdentifier(serverName(table[0])) + QLatin1Char('.')
                                            + quoteIdentifier(serverName(table.back()));
    for (const PgCatalog::Column& c : t.columns) {
        // The server's lower-case names are the Oracle upper-case ones.
        const bool folded = c.name == c.name.toLower();
        Column column{folded ? c.name.toUpper() : c.name, c.name, kindOfPgType(c.type), c.notNull};
        column.wholeNumber = c.type == QLatin1String("bigint");
        s.columns.push_back(std::move(column));
    }
    s.isTable = true;
    return s;
}

Source Emitter::viewSource(const FromItem& f, const Scope* parent)
{
    const int callsBefore = routineCalls_;
    // The view's ORDER BY is left out when the order of its rows cannot
    // reach the result (a sort that nothing reads).
    const bool sorted = !f.query->orderBy.empty() && !viewOrderFree_;
    QueryResult inner = [&] {
        const QScopedValueRollback orderFree(rowOrderFree_, viewOrderFree_);
        return query(*f.query, parent);
    }();
    Source s;
    s.exposed = f.alias ? f.alias->text : QString();
    s.sqlAlias = f.alias ? f.alias->text : QStringLiteral("ora$v%1").arg(++viewCounter_);
    // A view that calls package routines stays a view of its own: merged
    // into the outer query, each routine would run once per use of its
    // column there. An ORDER BY that is kept fences it already.
    const bool fence = routineCalls_ > callsBefore && !sorted;
    s.sqlText = QLatin1Char('(') + inner.sql + (fence ? QStringLiteral(" OFFSET 0") : QString()) + QLatin1Char(')');
    s.columns = std::move(inner.columns);
    return s;
}

QueryResult Emitter::query(const Query& q, const Scope* parent)
{
    db::oracle::ensureStackHeadroom();
    QueryResult r = compoundQuery(q, [&](const QueryBlock& b, const std::vector<OrderItem>* orderBy,
                                         std::vector<Column>& columns) {
        return queryBlock(b, parent, columns, orderBy);
    });
    if (q.blocks.size() > 1 && !q.orderBy.empty()) {
        // Written also when left out, so that Oracle's refusals stay.
        const QString order = QStringLiteral(" ORDER BY ") + compoundOrderList(q.orderBy, r.columns);
        if (!rowOrderFree_)
            r.sql += order;
    }
    return r;
}

QString Emitter::queryBlock(const QueryBlock& b, const Scope* parent, std::vector<Column>& columns,
                            const std::vector<OrderItem>* orderBy)
{
    Scope scope = blockScope(parent);
    {
        // The order of a view's rows cannot reach the result when this block
        // groups them, or when it hands them on as they come to a block whose
        // result does not depend on their order.
        const QScopedValueRollback viewsOrderFree(viewOrderFree_, groupsRows(b) || (rowOrderFree_ && !numbersRows(b)));
        for (const FromItem& f : b.from)
            scope.sources.push_back(f.query ? viewSource(f, parent) : tableSource(f.table, f.alias));
    }
    // The sub-queries of its expressions return rows of their own.
    const bool orderFree = rowOrderFree_;
    const QScopedValueRollback subqueriesOrdered(rowOrderFree_, false);

    BlockRoutines routines;
    routines.scope = &scope;
    routines.selectList = b.groupBy.empty() && !b.having
        && std::none_of(b.items.begin(), b.items.end(), [](const SelectItem& i) { return i.expr && aggregates(*i.expr); });
    for (const Expr* c : conjuncts(b.where.get())) {
        if (marksOuterJoin(*c))
            routines.markedConjuncts.push_back(c);
    }
    blockRoutines_.push_back(&routines);
    struct Pop {
        std::vector<BlockRoutines*>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{blockRoutines_};

    const OuterJoinPlan joins = whereClause(*this, b, scope);
    QStringList items;
    selectItems(b, scope, items, columns);
    routines.open = false;
    const QString lateral = repeatedRoutineJoins();
    // PostgreSQL binds a JOIN tighter than a comma: the ON condition of a
    // LEFT JOIN (or a LATERAL item) after "a, b" could see b only. Joined
    // with CROSS JOIN the inner tables form one item that every one sees.
    const QString innerSeparator = joins.anyOuterJoin() || !lateral.isEmpty() ? QStringLiteral(" CROSS JOIN ")
                                                                               : QStringLiteral(", ");
    QString sql = selectText(*this, b, scope, items, joins, innerSeparator, lateral, orderFree ? nullptr : orderBy);
    // Kept wherever the order can reach the result, inline views included
    // (PostgreSQL does not merge a view that sorts, so its routines run once
    // per row; a view whose ORDER BY is left out is fenced in viewSource).
    // PostgreSQL sorts NULLs as Oracle does by default; the NULLS clause is
    // written out anyway so that it reads as the statement meant. Written
    // also when left out, so that Oracle's refusals stay.
    if (orderBy && !orderBy->empty()) {
        const QString order = QStringLiteral(" ORDER BY ")
            + orderList(*orderBy, &columns, [&](const Expr& e) { return expr(e, scope); });
        if (!orderFree)
            sql += order;
    }
    placeRoutines(sql);
    return sql;
}

void Emitter::selectItems(const QueryBlock& b, Scope& scope, QStringList& sql, std::vector<Column>& columns)
{
    for (const SelectItem& item : b.items) {
        if (item.star) {
            for (const Source* s : starSources(*item.star, scope)) {
                for (const Column& c : s->columns) {
                    const QString outName = sqlColumnName(c.name, columns.size());
                    sql << quoteIdentifier(s->sqlAlias) + QLatin1Char('.') + quoteIdentifier(c.sqlName)
                            + QStringLiteral(" AS ") + quoteIdentifier(outName);
                    columns.push_back(Column{c.name, outName, c.kind, c.notNull && !s->outerJoined});
                }
            }
            continue;
        }
        // A bare NULL stays untyped: PostgreSQL gives it the type of the
        // other branches of a UNION, and text otherwise, as Oracle does.
        const Value v = expr(*item.expr, scope);
        const QString name = item.alias ? item.alias->text : expressionName(source_, *item.expr);
        const QString outName = sqlColumnName(name, columns.size());
        sql << v.sql + QStringLiteral(" AS ") + quoteIdentifier(outName);
        columns.push_back(Column{name, outName, v.kind, v.notNull});
    }
}

// The LATERAL items of the block's routine calls written more than once.
QString Emitter::repeatedRoutineJoins()
{
    BlockRoutines& block = *blockRoutines_.back();
    QString joins;
    for (const auto& [placeholder, call] : block.calls) {
        if (block.uses.value(call) < 2 || block.lateral.contains(call))
            continue;
        const QString alias = quoteIdentifier(QStringLiteral("ora$l%1").arg(++lateralCounter_));
        // OFFSET 0 keeps the server from copying the call back into every place that reads it.
        joins += QStringLiteral(" CROSS JOIN LATERAL (SELECT %1 AS v OFFSET 0) AS %2").arg(call, alias);
        block.lateral.insert(call, alias + QStringLiteral(".v"));
    }
    return joins;
}

// The block's routine calls in place of their placeholders; the last
// first, as a call's arguments may hold the placeholders of earlier ones.
void Emitter::placeRoutines(QString& sql) const
{
    const BlockRoutines& block = *blockRoutines_.back();
    for (auto it = block.calls.rbegin(); it != block.calls.rend(); ++it)
        sql.replace(it->first, block.lateral.value(it->second, it->second));
}

QString Emitter::compoundOrderList(const std::vector<OrderItem>& items, const std::vector<Column>& columns)
{
    QStringList out;
    for (const OrderItem& o : items) {
        const qsizetype position = compoundOrderPosition(*o.expr, columns);
        if (position < 1 || position > static_cast<qsizetype>(columns.size()))
            throw orderItemNotInSelectList();
        out << orderItem(o, QString::number(position), columns[position - 1].notNull);
    }
    return out.join(QStringLiteral(", "));
}

QString Emitter::subquery(const Query& q, const Scope& scope, Kind* firstKind, bool singleColumn)
{
    QueryResult r = query(q, &scope);
    if (singleColumn && r.columns.size() != 1)
        throw tooManyValues();
    if (firstKind)
        *firstKind = r.columns.empty() ? Kind::Unknown : r.columns.front().kind;
    return r.sql;
}

// ---- procedure calls (INSERT, UPDATE and DELETE: oracle/StatementWalk.h) ----

QString Emitter::call(const CallStmt& s)
{
    const PgCatalog::Routine r = procedureFor(catalog_, s);
    const int count = static_cast<int>(s.args.size());
    Scope scope;
    QStringList args;
    for (int i = 0; i < count; ++i) {
        Value v = expr(*s.args[i], scope);
        if (i < static_cast<int>(r.argKinds.size()))
            v = coerce(v, r.argKinds[i]);
        args << v.sql;
    }
    return QStringLiteral("SELECT ") + r.sqlName + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace detail

PgTranslation translateForServer(const QString& oracleSql, PgCatalog& catalog, const ParamKinds& params)
{
    using namespace db::oracle::ast;
    const Script script = db::oracle::parseOracle(oracleSql);
    PgTranslation t;
    for (const Statement& statement : script.statements) {
        PgStatement out;
        out.paramNames = statement.paramNames;
        detail::Emitter emitter(catalog, oracleSql, statement.paramNames, params);
        if (const auto* q = std::get_if<Query>(&statement.body)) {
            oracle::QueryResult r = emitter.query(*q, nullptr);
            out.sql = r.sql;
            for (const oracle::Column& c : r.columns)
                out.columns.push_back(ColumnInfo{c.name, oracle::fieldKindOf(c.kind)});
        } else if (std::optional<QString> change = oracle::changeStatement(emitter, statement, false)) {
            // An INSERT's query always goes through the converting view,
            // typed or not.
            out.sql = *change;
        } else if (const auto* role = std::get_if<SetRoleStmt>(&statement.body)) {
            // The server checks the role's password; the role and the
            // password travel as values, never inside the statement text.
            PgStatement check;
            check.sql = QStringLiteral("SELECT velta.habilita_papel($1, $2)");
            check.fixedValues = {role->role.toLower(), role->password};
            t.statements.push_back(std::move(check));
            // Oracle's SET ROLE leaves a user the rights granted to it; the
            // server's would leave only the role's. A login that inherits
            // its roles' rights (the administrator's) has the role's already
            // and keeps its own; any other acts as the role.
            out.paramNames.clear();
            out.sql = QStringLiteral("SELECT pg_catalog.set_config('role', $1, false) FROM pg_catalog.pg_roles"
                                     " WHERE rolname = session_user AND NOT rolinherit");
            out.fixedValues = {role->role.toLower()};
            t.cacheable = false;
            t.statements.push_back(std::move(out));
            continue;
        }
        out.paramKinds = emitter.paramKinds();
        out.privateTables = emitter.privateTables();
        t.statements.push_back(std::move(out));
    }
    return t;
}

} // namespace db::postgres
