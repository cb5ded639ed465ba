#include "OracleTranslator.h"

#include "../Error.h"
#include "../oracle/CatalogTables.h"
#include "../oracle/OracleParser.h"
#include "../oracle/OuterJoins.h"
#include "../oracle/Ordering.h"
#include "../oracle/Routines.h"
#include "../oracle/SemanticErrors.h"
#include "../oracle/SqlText.h"
#include "../oracle/StackHeadroom.h"
#include "../oracle/StatementWalk.h"
#include "Dictionary.h"
#include "OracleTranslator_p.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace db::sqlite {

using namespace db::oracle::ast;

namespace detail {

// ---- the statement translator ----

StatementTranslator::StatementTranslator(Catalog& catalog, const QString& sourceText,
                                         const std::vector<QString>& paramNames)
    : catalog_(catalog), source_(sourceText)
{
    for (std::size_t k = 0; k < paramNames.size(); ++k)
        params_.insert(paramNames[k], static_cast<int>(k) + 1);
}

QString StatementTranslator::param(const QString& name) const
{
    return QStringLiteral("?%1").arg(params_.value(name.toUpper()));
}

Source StatementTranslator::tableSource(const DottedName& table, const std::optional<Name>& alias)
{
    Source s = namedSource(table, alias);
    if (isDual(table)) {
        s.sqlText = QStringLiteral("(SELECT 'X' AS \"DUMMY\")");
        s.columns.push_back(Column{QStringLiteral("DUMMY"), QStringLiteral("DUMMY"), Kind::Text});
        return s;
    }
    const CatalogTable<Catalog> t = lookupTable(catalog_, table, QStringLiteral("temp"));
    if (t.privateName)
        s.sqlText = QStringLiteral("\"temp\".") + quoteIdentifier(*t.privateName);
    else
        s.sqlText = t.owner.isEmpty() ? quoteIdentifier(t.name) : quoteIdentifier(t.owner) + QLatin1Char('.') + quoteIdentifier(t.name);
    for (const Catalog::Column& c : t.columns)
        s.columns.push_back(Column{c.name, c.name, kindOfDeclType(c.declType), c.notNull});
    s.isTable = true;
    return s;
}

Source StatementTranslator::viewSource(const FromItem& f, const Scope* parent, bool ordered)
{
    bool named = false;
    QueryResult inner = nestedQuery(*f.query, parent, ordered, &named);
    Source s;
    s.exposed = f.alias ? f.alias->text : QString();
    s.sqlAlias = f.alias ? f.alias->text : QStringLiteral("ora$v%1").arg(++viewCounter_);
    s.sqlText = named ? inner.sql : QLatin1Char('(') + inner.sql + QLatin1Char(')');
    s.columns = std::move(inner.columns);
    return s;
}

QueryResult StatementTranslator::query(const Query& q, const Scope* parent, bool ordered)
{
    oracle::ensureStackHeadroom();   // inline views nest queries without an expression between them
    QueryResult r = compoundQuery(q, [&](const QueryBlock& b, const std::vector<OrderItem>* orderBy,
                                         std::vector<Column>& columns) {
        return queryBlock(b, parent, columns, orderBy, ordered);
    });
    if (q.blocks.size() > 1 && !q.orderBy.empty()) {
        const QString order = compoundOrderList(q.orderBy, r.columns);
        if (ordered)
            r.sql += QStringLiteral(" ORDER BY ") + order;
    }
    return r;
}

QString StatementTranslator::queryBlock(const QueryBlock& b, const Scope* parent, std::vector<Column>& columns,
                                        const std::vector<OrderItem>* orderBy, bool ordered)
{
    // The block's own ORDER BY (or that of the compound it is a branch of)
    // or its GROUP BY decides the order of its rows; its views' order is lost.
    const bool viewsOrdered = ordered && (orderBy ? orderBy->empty() : true) && b.groupBy.empty();
    Scope scope = blockScope(parent);
    for (const FromItem& f : b.from) {
        scope.sources.push_back(f.query ? viewSource(f, parent, viewsOrdered) : tableSource(f.table, f.alias));
        Source& s = scope.sources.back();
        // A table the hint asks to read whole is read in its own order, its
        // indexes left out: SQLite's plan cannot see how much of it a bound
        // range selects, the one who wrote the hint can.
        if (s.isTable && std::any_of(b.fullScans.begin(), b.fullScans.end(),
                                     [&](const Name& n) { return n.text == s.exposed; }))
            s.access = QStringLiteral("NOT INDEXED");
    }

    const OuterJoinPlan joins = whereClause(*this, b, scope);
    QStringList items;
    selectItems(b, scope, items, columns);
    QString sql = selectText(*this, b, scope, items, joins, QStringLiteral(", "));
    if (orderBy && !orderBy->empty()) {
        // Translated even when left out: its mistakes are still errors. One
        // with a parameter stays, so that every parameter number is bound.
        const QString order = orderList(*orderBy, &columns, [&](const Expr& e) { return expr(e, scope); });
        if (ordered || order.contains(QLatin1Char('?')))
            sql += QStringLiteral(" ORDER BY ") + order;
    }
    return sql;
}

void StatementTranslator::selectItems(const QueryBlock& b, Scope& scope, QStringList& sql, std::vector<Column>& columns)
{
    for (const SelectItem& item : b.items) {
        if (item.star) {
            for (const Source* s : starSources(*item.star, scope)) {
                for (const Column& c : s->columns) {
                    sql << quoteIdentifier(s->sqlAlias) + QLatin1Char('.') + quoteIdentifier(c.sqlName)
                            + QStringLiteral(" AS ") + quoteIdentifier(c.sqlName);
                    columns.push_back(c);
                    columns.back().notNull = c.notNull && !s->outerJoined;
                }
            }
            continue;
        }
        const Value v = expr(*item.expr, scope);
        const QString name = item.alias ? item.alias->text : expressionName(source_, *item.expr);
        sql << v.sql + QStringLiteral(" AS ") + quoteIdentifier(name);
        columns.push_back(Column{name, name, v.kind, v.notNull, v.param});
    }
}

QString StatementTranslator::compoundOrderList(const std::vector<OrderItem>& items, const std::vector<Column>& columns)
{
    QStringList out;
    for (const OrderItem& o : items) {
        const Expr& e = *o.expr;
        const qsizetype position = compoundOrderPosition(e, columns);
        const bool notNull = position >= 1 && position <= static_cast<qsizetype>(columns.size())
                             && columns[position - 1].notNull;
        out << orderItem(o, e.type == Expr::Type::Number ? e.text : QString::number(position), notNull);
    }
    return out.join(QStringLiteral(", "));
}

QString StatementTranslator::subquery(const Query& q, const Scope& scope, Kind* firstKind, bool singleColumn)
{
    bool named = false;
    QueryResult r = nestedQuery(q, &scope, true, &named);
    if (singleColumn && r.columns.size() != 1)
        throw tooManyValues();
    if (firstKind)
        *firstKind = r.columns.empty() ? Kind::Unknown : r.columns.front().kind;
    return named ? QStringLiteral("SELECT * FROM ") + r.sql : r.sql;
}

namespace {

// SQLite's parser holds only about a hundred open symbols, a sub-query taking
// five or more of them: written in place, a few dozen nested sub-queries stop
// it. A sub-query that nests this many levels and refers to nothing outside
// itself is written apart, as a query of the statement's WITH clause, which
// reads the same and nests no deeper than a name. Statements of the usual
// depth keep their text (and their query plans) as written.
constexpr int kNestedHeightApart = 5;

} // namespace

QueryResult StatementTranslator::nestedQuery(const Query& q, const Scope* parent, bool ordered, bool* named)
{
    const int outerLevel = parent ? parent->level : -1;
    const int savedOutermost = std::exchange(outermostReference_, std::numeric_limits<int>::max());
    const int savedHeight = std::exchange(nestedHeight_, 0);
    QueryResult r = query(q, parent, ordered);
    int height = nestedHeight_ + 1;
    const bool selfContained = outermostReference_ > outerLevel;
    *named = selfContained && height >= kNestedHeightApart;
    if (*named) {
        const QString name = quoteIdentifier(QStringLiteral("ora$w%1").arg(withQueries_.size() + 1));
        withQueries_ << name + QStringLiteral(" AS (") + r.sql + QLatin1Char(')');
        r.sql = name;
        height = 1;
    }
    outermostReference_ = std::min(savedOutermost, outermostReference_);
    nestedHeight_ = std::max(savedHeight, height);
    return r;
}

QString StatementTranslator::withClause() const
{
    return withQueries_.isEmpty() ? QString() : QStringLiteral("WITH ") + withQueries_.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

// ---- procedure calls (INSERT, UPDATE and DELETE: oracle/StatementWalk.h) ----

QString StatementTranslator::call(const CallStmt& s)
{
    const Catalog::Routine r = procedureFor(catalog_, s);
    Scope scope;
    QStringList args;
    for (const ExprPtr& a : s.args)
        args << expr(*a, scope).sql;
    return QStringLiteral("SELECT ") + functionName(r.sqliteName) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace detail

// ---- entry point ----

Translation translate(const QString& oracleSql, Catalog& catalog)
{
    using detail::StatementTranslator;
    const Script script = oracle::parseOracle(oracleSql);
    Translation t;
    for (const Statement& statement : script.statements) {
        TranslatedStatement out;
        out.paramNames = statement.paramNames;
        StatementTranslator translator(catalog, oracleSql, statement.paramNames);
        if (const auto* q = std::get_if<Query>(&statement.body)) {
            oracle::QueryResult r = translator.query(*q, nullptr);
            out.sql = r.sql;
            for (const oracle::Column& c : r.columns) {
                out.columns.push_back(ColumnInfo{c.name, oracle::fieldKindOf(c.kind)});
                out.columnParams.push_back(c.kind == oracle::Kind::Unknown ? c.param : QString());
            }
        } else if (std::optional<QString> change = oracle::changeStatement(translator, statement, true)) {
            out.sql = *change;
        } else if (const auto* role = std::get_if<SetRoleStmt>(&statement.body)) {
            out.sql = QStringLiteral("SELECT %1(?1, ?2)").arg(QLatin1String(dictionary::kSetRoleFunction));
            out.fixedValues = {role->role, role->password};
            t.cacheable = false;
        }
        out.sql.prepend(translator.withClause());
        t.statements.push_back(std::move(out));
    }
    return t;
}

} // namespace db::sqlite
