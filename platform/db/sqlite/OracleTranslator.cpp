#include "OracleTranslator.h"

#include "../Error.h"
#include "Dictionary.h"
#include "../oracle/OracleParser.h"
#include "OracleTranslator_p.h"
#include "../oracle/StackHeadroom.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <utility>

namespace db::sqlite {

using namespace db::oracle::ast;

namespace detail {

// ---- kinds and quoting ----

Kind kindOfDeclType(const QString& declType)
{
    const QString t = declType.trimmed().toUpper();
    if (t.isEmpty())
        return Kind::Unknown;
    if (t.startsWith(QLatin1String("DATE")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return Kind::Date;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB"))
        || t.startsWith(QLatin1String("LONG")))
        return Kind::Text;
    if (t.contains(QLatin1String("BLOB")) || t.startsWith(QLatin1String("RAW")))
        return Kind::Blob;
    if (t.startsWith(QLatin1String("NUM")) || t.contains(QLatin1String("INT")) || t.startsWith(QLatin1String("DEC"))
        || t.startsWith(QLatin1String("FLOAT")) || t.startsWith(QLatin1String("REAL"))
        || t.startsWith(QLatin1String("DOUBLE")))
        return Kind::Number;
    return Kind::Unknown;
}

Kind kindOfField(FieldKind k)
{
    switch (k) {
    case FieldKind::Text: return Kind::Text;
    case FieldKind::Float:
    case FieldKind::Integer: return Kind::Number;
    case FieldKind::DateTime: return Kind::Date;
    case FieldKind::Blob: return Kind::Blob;
    case FieldKind::Unknown: break;
    }
    return Kind::Unknown;
}

FieldKind fieldKindOf(Kind k)
{
    switch (k) {
    case Kind::Null:       // Oracle types a bare NULL column as VARCHAR2
    case Kind::Text: return FieldKind::Text;
    case Kind::Number: return FieldKind::Float;
    case Kind::Date: return FieldKind::DateTime;
    case Kind::Blob: return FieldKind::Blob;
    case Kind::Unknown: break;
    }
    return FieldKind::Unknown;
}

bool isConcrete(Kind k)
{
    return k != Kind::Null && k != Kind::Unknown;
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteLiteral(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString dottedText(const DottedName& n, const QString& separator)
{
    QStringList parts;
    for (const Name& p : n)
        parts << p.text;
    return parts.join(separator);
}

namespace {

Error invalidIdentifier(const QString& quotedName)
{
    return Error::oracle(904, quotedName + QStringLiteral(": identificador inválido"));
}

Error tableMissing()
{
    return Error::oracle(942, QStringLiteral("a tabela ou view não existe"));
}

// Top-level AND conjuncts of a WHERE clause.
void conjuncts(const Expr* e, std::vector<const Expr*>& out)
{
    if (!e)
        return;
    if (e->type == Expr::Type::Binary && e->op == QLatin1String("AND")) {
        conjuncts(e->args[0].get(), out);
        conjuncts(e->args[1].get(), out);
        return;
    }
    out.push_back(e);
}

void addOnce(std::vector<int>& v, int x)
{
    if (std::find(v.begin(), v.end(), x) == v.end())
        v.push_back(x);
}

const ResultColumn* findColumn(const std::vector<ResultColumn>& columns, const QString& name)
{
    for (const ResultColumn& c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

} // namespace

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

QString StatementTranslator::expressionName(const Expr& e) const
{
    if (e.type == Expr::Type::Column)
        return e.name.back().text;
    QString text = source_.mid(e.begin, e.end - e.begin);
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text.toUpper();
}

Source StatementTranslator::tableSource(const DottedName& table, const std::optional<Name>& alias)
{
    Source s;
    s.exposed = alias ? alias->text : table.back().text;
    s.sqlAlias = s.exposed;
    const bool dual = (table.size() == 1 && table[0].text == QLatin1String("DUAL") && !table[0].quoted)
        || (table.size() == 2 && table[0].text == QLatin1String("SYS") && table[1].text == QLatin1String("DUAL"));
    if (dual) {
        s.sqlText = QStringLiteral("(SELECT 'X' AS \"DUMMY\")");
        s.columns.push_back(ResultColumn{QStringLiteral("DUMMY"), Kind::Text});
        return s;
    }
    if (table.size() > 2)
        throw tableMissing();
    const QString owner = table.size() == 2 ? table[0].text : QString();
    const QString name = table.back().text;
    std::optional<std::vector<Catalog::Column>> columns;
    if (const std::optional<QString> priv = catalog_.privateTable(owner, name)) {
        columns = catalog_.tableColumns(QStringLiteral("temp"), *priv);
        s.sqlText = QStringLiteral("\"temp\".") + quoteIdentifier(*priv);
    } else {
        if (!owner.isEmpty() && !catalog_.isSchema(owner))
            throw tableMissing();
        columns = catalog_.tableColumns(owner, name);
        s.sqlText = owner.isEmpty() ? quoteIdentifier(name) : quoteIdentifier(owner) + QLatin1Char('.') + quoteIdentifier(name);
    }
    if (!columns)
        throw tableMissing();
    for (const Catalog::Column& c : *columns)
        s.columns.push_back(ResultColumn{c.name, kindOfDeclType(c.declType), {}, c.notNull});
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
    QueryResult r;
    const bool compound = q.blocks.size() > 1;
    QStringList parts;
    for (std::size_t i = 0; i < q.blocks.size(); ++i) {
        std::vector<ResultColumn> columns;
        parts << queryBlock(q.blocks[i], parent, columns, compound ? nullptr : &q.orderBy, ordered);
        if (i == 0) {
            r.columns = std::move(columns);
            continue;
        }
        if (columns.size() != r.columns.size())
            throw Error::oracle(1789, QStringLiteral("bloco de consulta tem número incorreto de colunas de resultado"));
        // A branch's NULL (or parameter) takes the kind of a later branch.
        for (std::size_t j = 0; j < columns.size(); ++j) {
            r.columns[j].notNull = r.columns[j].notNull && columns[j].notNull;
            Kind& merged = r.columns[j].kind;
            if (!isConcrete(merged) && (isConcrete(columns[j].kind) || merged == Kind::Null))
                merged = columns[j].kind == Kind::Null ? merged : columns[j].kind;
        }
        const QString& op = q.setOps[i - 1];
        parts.last().prepend((op == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : op) + QLatin1Char(' '));
    }
    r.sql = parts.join(QLatin1Char(' '));
    if (compound && !q.orderBy.empty()) {
        const QString order = compoundOrderList(q.orderBy, r.columns);
        if (ordered)
            r.sql += QStringLiteral(" ORDER BY ") + order;
    }
    return r;
}

QString StatementTranslator::queryBlock(const QueryBlock& b, const Scope* parent, std::vector<ResultColumn>& columns,
                                        const std::vector<OrderItem>* orderBy, bool ordered)
{
    // The block's own ORDER BY (or that of the compound it is a branch of)
    // or its GROUP BY decides the order of its rows; its views' order is lost.
    const bool viewsOrdered = ordered && (orderBy ? orderBy->empty() : true) && b.groupBy.empty();
    Scope scope;
    scope.parent = parent;
    scope.level = parent ? parent->level + 1 : 0;
    for (const FromItem& f : b.from)
        scope.sources.push_back(f.query ? viewSource(f, parent, viewsOrdered) : tableSource(f.table, f.alias));

    // WHERE, conjunct by conjunct: those with (+) become the ON condition of
    // the table they mark.
    const std::size_t n = scope.sources.size();
    std::vector<std::vector<QString>> on(n);
    std::vector<std::vector<int>> dependencies(n);
    std::vector<bool> optional(n, false);
    QStringList where;
    std::vector<const Expr*> parts;
    conjuncts(b.where.get(), parts);
    for (const Expr* c : parts) {
        ConjunctUse use;
        scope.conjunct = &use;
        const Value v = expr(*c, scope);
        scope.conjunct = nullptr;
        if (use.marked.empty()) {
            where << v.sql;
            continue;
        }
        if (use.marked.size() > 1)
            throw Error::oracle(1468, QStringLiteral("um predicado pode referenciar somente uma tabela unida externamente"));
        const int marked = use.marked.front();
        optional[marked] = true;
        on[marked].push_back(v.sql);
        for (int r : use.referenced) {
            if (r != marked)
                addOnce(dependencies[marked], r);
        }
    }
    if (n > 0 && std::all_of(optional.begin(), optional.end(), [](bool o) { return o; })) {
        // No table left to join to. Markers that name no other table only
        // filter; markers between the tables make a cycle.
        if (std::any_of(dependencies.begin(), dependencies.end(), [](const auto& d) { return !d.empty(); }))
            throw Error::oracle(1416, QStringLiteral("duas tabelas não podem ser unidas externamente uma à outra"));
        for (std::size_t i = 0; i < n; ++i) {
            for (const QString& c : on[i])
                where << c;
            on[i].clear();
            dependencies[i].clear();
        }
        std::fill(optional.begin(), optional.end(), false);
    }
    for (std::size_t i = 0; i < n; ++i)
        scope.sources[i].outerJoined = optional[i];

    QStringList items;
    selectItems(b, scope, items, columns);

    QString sql = QStringLiteral("SELECT ");
    if (b.distinct)
        sql += QStringLiteral("DISTINCT ");
    sql += items.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM ") + fromClause(scope, on, dependencies, optional);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!b.groupBy.empty()) {
        QStringList group;
        for (const ExprPtr& g : b.groupBy)
            group << expr(*g, scope).sql;
        sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    }
    if (b.having)
        sql += QStringLiteral(" HAVING ") + expr(*b.having, scope).sql;
    if (orderBy && !orderBy->empty()) {
        // Translated even when left out: its mistakes are still errors. One
        // with a parameter stays, so that every parameter number is bound.
        const QString order = orderList(*orderBy, scope, &columns);
        if (ordered || order.contains(QLatin1Char('?')))
            sql += QStringLiteral(" ORDER BY ") + order;
    }
    return sql;
}

QString StatementTranslator::fromClause(const Scope& scope, const std::vector<std::vector<QString>>& onConditions,
                                        const std::vector<std::vector<int>>& dependencies,
                                        const std::vector<bool>& optional)
{
    const int n = static_cast<int>(scope.sources.size());
    auto item = [&](int i) {
        const Source& s = scope.sources[i];
        return s.sqlText + QStringLiteral(" AS ") + quoteIdentifier(s.sqlAlias);
    };
    QStringList inner;
    std::vector<bool> placed(n, false);
    for (int i = 0; i < n; ++i) {
        if (!optional[i]) {
            inner << item(i);
            placed[i] = true;
        }
    }
    QString sql = inner.join(QStringLiteral(", "));
    // Each optional table follows every table its ON condition refers to.
    for (int remaining = static_cast<int>(std::count(optional.begin(), optional.end(), true)); remaining > 0;) {
        bool progress = false;
        for (int i = 0; i < n; ++i) {
            if (placed[i])
                continue;
            const auto& deps = dependencies[i];
            if (!std::all_of(deps.begin(), deps.end(), [&](int d) { return placed[d]; }))
                continue;
            sql += QStringLiteral(" LEFT JOIN ") + item(i) + QStringLiteral(" ON ")
                + QStringList(onConditions[i].begin(), onConditions[i].end()).join(QStringLiteral(" AND "));
            placed[i] = true;
            --remaining;
            progress = true;
        }
        if (!progress)
            throw Error::oracle(1416, QStringLiteral("duas tabelas não podem ser unidas externamente uma à outra"));
    }
    return sql;
}

void StatementTranslator::selectItems(const QueryBlock& b, Scope& scope, QStringList& sql,
                                      std::vector<ResultColumn>& columns)
{
    auto addSourceColumns = [&](const Source& s) {
        for (const ResultColumn& c : s.columns) {
            sql << quoteIdentifier(s.sqlAlias) + QLatin1Char('.') + quoteIdentifier(c.name) + QStringLiteral(" AS ")
                    + quoteIdentifier(c.name);
            columns.push_back(c);
            columns.back().notNull = c.notNull && !s.outerJoined;
        }
    };
    for (const SelectItem& item : b.items) {
        if (item.star) {
            if (item.star->empty()) {
                for (const Source& s : scope.sources)
                    addSourceColumns(s);
                continue;
            }
            const QString& qualifier = item.star->back().text;
            auto it = std::find_if(scope.sources.begin(), scope.sources.end(), [&](const Source& s) {
                return !s.exposed.isEmpty() && s.exposed.compare(qualifier, Qt::CaseInsensitive) == 0;
            });
            if (it == scope.sources.end())
                throw invalidIdentifier(quoteIdentifier(dottedText(*item.star, QStringLiteral("\".\""))));
            addSourceColumns(*it);
            continue;
        }
        const Value v = expr(*item.expr, scope);
        const QString name = item.alias ? item.alias->text : expressionName(*item.expr);
        sql << v.sql + QStringLiteral(" AS ") + quoteIdentifier(name);
        columns.push_back(ResultColumn{name, v.kind, v.param, v.notNull});
    }
}

QString StatementTranslator::orderItem(const OrderItem& o, const QString& exprSql, bool notNull) const
{
    // Without NULLs the NULLS clause changes nothing; left out, it lets
    // SQLite see that two sorts are the same and do only one.
    if (notNull)
        return exprSql + (o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // Oracle sorts NULLs as the largest value: last ascending, first descending.
    NullsOrder nulls = o.nulls;
    if (nulls == NullsOrder::Default)
        nulls = o.descending ? NullsOrder::First : NullsOrder::Last;
    return exprSql + (o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
        + (nulls == NullsOrder::First ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
}

QString StatementTranslator::orderList(const std::vector<OrderItem>& items, Scope& scope,
                                       const std::vector<ResultColumn>* outputNames)
{
    QStringList out;
    for (const OrderItem& o : items) {
        const Expr& e = *o.expr;
        QString sql;
        bool notNull = false;
        if (outputNames && e.type == Expr::Type::Column && e.name.size() == 1) {
            if (const ResultColumn* c = findColumn(*outputNames, e.name.front().text)) {
                sql = quoteIdentifier(c->name);
                notNull = c->notNull;
            }
        }
        if (sql.isEmpty() && e.type == Expr::Type::Number) {
            sql = e.text;
            const qsizetype position = e.text.toLongLong();
            if (outputNames && position >= 1 && position <= static_cast<qsizetype>(outputNames->size()))
                notNull = (*outputNames)[position - 1].notNull;
        } else if (sql.isEmpty()) {
            const Value v = expr(e, scope);
            sql = v.sql;
            notNull = v.notNull;
        }
        out << orderItem(o, sql, notNull);
    }
    return out.join(QStringLiteral(", "));
}

QString StatementTranslator::compoundOrderList(const std::vector<OrderItem>& items,
                                               const std::vector<ResultColumn>& columns)
{
    QStringList out;
    for (const OrderItem& o : items) {
        const Expr& e = *o.expr;
        qsizetype position = 0;
        if (e.type == Expr::Type::Number) {
            position = e.text.toLongLong();
        } else if (e.type == Expr::Type::Column && e.name.size() == 1) {
            for (std::size_t j = 0; j < columns.size() && position == 0; ++j) {
                if (columns[j].name.compare(e.name.front().text, Qt::CaseInsensitive) == 0)
                    position = static_cast<qsizetype>(j) + 1;
            }
        }
        if (position == 0 && e.type != Expr::Type::Number)
            throw Error::oracle(1785, QStringLiteral("item ORDER BY deve ser o número de uma expressão da lista SELECT"));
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
        throw Error::oracle(913, QStringLiteral("valores demais"));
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

// ---- DML ----

namespace {

const ResultColumn& targetColumn(const Source& table, const Name& column)
{
    const ResultColumn* c = findColumn(table.columns, column.text);
    if (!c)
        throw invalidIdentifier(quoteIdentifier(column.text));
    return *c;
}

QString targetText(const Source& table)
{
    return table.sqlText + QStringLiteral(" AS ") + quoteIdentifier(table.sqlAlias);
}

} // namespace

QString StatementTranslator::insert(const InsertStmt& s)
{
    const Source table = tableSource(s.target.table, s.target.alias);
    std::vector<ResultColumn> targets;
    if (s.columns.empty())
        targets = table.columns;
    for (const Name& c : s.columns)
        targets.push_back(targetColumn(table, c));
    QStringList names;
    for (const ResultColumn& c : targets)
        names << quoteIdentifier(c.name);
    const QString head = QStringLiteral("INSERT INTO ") + table.sqlText + QStringLiteral(" (")
        + names.join(QStringLiteral(", ")) + QStringLiteral(") ");

    auto checkCount = [&](std::size_t given) {
        if (given < targets.size())
            throw Error::oracle(947, QStringLiteral("não há valores suficientes"));
        if (given > targets.size())
            throw Error::oracle(913, QStringLiteral("valores demais"));
    };

    if (!s.query) {
        checkCount(s.values.size());
        Scope scope;
        QStringList values;
        for (std::size_t i = 0; i < targets.size(); ++i)
            values << coerce(expr(*s.values[i], scope), targets[i].kind).sql;
        return head + QStringLiteral("VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    QueryResult source = query(*s.query, nullptr);
    checkCount(source.columns.size());
    // Texts into NUMBER or DATE columns convert as Oracle converts them.
    QStringList converted;
    bool anyConversion = false;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const QString ref = QStringLiteral("\"ora$i\".") + quoteIdentifier(source.columns[i].name);
        const Value v = coerce(Value{ref, source.columns[i].kind}, targets[i].kind);
        anyConversion = anyConversion || v.sql != ref;
        converted << v.sql;
    }
    if (!anyConversion)
        return head + source.sql;
    return head + QStringLiteral("SELECT ") + converted.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
        + source.sql + QStringLiteral(") AS \"ora$i\"");
}

QString StatementTranslator::update(const UpdateStmt& s)
{
    Scope scope;
    scope.sources.push_back(tableSource(s.target.table, s.target.alias));
    const Source& table = scope.sources.front();
    QStringList sets;
    for (const auto& [column, value] : s.assignments) {
        const ResultColumn& c = targetColumn(table, column);
        sets << quoteIdentifier(c.name) + QStringLiteral(" = ") + coerce(expr(*value, scope), c.kind).sql;
    }
    QString sql = QStringLiteral("UPDATE ") + targetText(table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (s.where)
        sql += QStringLiteral(" WHERE ") + expr(*s.where, scope).sql;
    return sql;
}

QString StatementTranslator::remove(const DeleteStmt& s)
{
    Scope scope;
    scope.sources.push_back(tableSource(s.target.table, s.target.alias));
    QString sql = QStringLiteral("DELETE FROM ") + targetText(scope.sources.front());
    if (s.where)
        sql += QStringLiteral(" WHERE ") + expr(*s.where, scope).sql;
    return sql;
}

QString StatementTranslator::call(const CallStmt& s)
{
    const DottedName& n = s.name;
    std::optional<Catalog::Routine> r;
    if (n.size() == 3)
        r = catalog_.routine(n[0].text, n[1].text, n[2].text);
    else if (n.size() == 2)
        r = catalog_.routine(n[0].text, QString(), n[1].text);
    else if (n.size() == 1)
        r = catalog_.routine(QString(), QString(), n[0].text);
    const QString shown = dottedText(n, QStringLiteral("."));
    if (!r) {
        throw Error::oracle(6550, QStringLiteral("PLS-00201: identificador '%1' deve ser declarado").arg(shown));
    }
    const int count = static_cast<int>(s.args.size());
    if (count < r->minArgs || count > r->maxArgs) {
        throw Error::oracle(6550,
            QStringLiteral("PLS-00306: número ou tipos de argumentos errados na chamada para '%1'").arg(shown));
    }
    Scope scope;
    QStringList args;
    for (const ExprPtr& a : s.args)
        args << expr(*a, scope).sql;
    return QStringLiteral("SELECT ") + functionName(r->sqliteName) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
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
            detail::QueryResult r = translator.query(*q, nullptr);
            out.sql = r.sql;
            for (const detail::ResultColumn& c : r.columns) {
                out.columns.push_back(ColumnInfo{c.name, detail::fieldKindOf(c.kind)});
                out.columnParams.push_back(c.kind == detail::Kind::Unknown ? c.param : QString());
            }
        } else if (const auto* ins = std::get_if<InsertStmt>(&statement.body)) {
            out.sql = translator.insert(*ins);
        } else if (const auto* upd = std::get_if<UpdateStmt>(&statement.body)) {
            out.sql = translator.update(*upd);
        } else if (const auto* del = std::get_if<DeleteStmt>(&statement.body)) {
            out.sql = translator.remove(*del);
        } else if (const auto* call = std::get_if<CallStmt>(&statement.body)) {
            out.sql = translator.call(*call);
        } else if (const auto* role = std::get_if<SetRoleStmt>(&statement.body)) {
            out.sql = QStringLiteral("SELECT %1(%2, %3)")
                          .arg(QLatin1String(dictionary::kSetRoleFunction), detail::quoteLiteral(role->role),
                               detail::quoteLiteral(role->password));
            t.cacheable = false;
        }
        out.sql.prepend(translator.withClause());
        t.statements.push_back(std::move(out));
    }
    return t;
}

} // namespace db::sqlite
