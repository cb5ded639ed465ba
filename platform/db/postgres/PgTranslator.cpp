#include "PgTranslator.h"

#include "../Error.h"
#include "../sqlite/OracleParser.h"
#include "../sqlite/StackHeadroom.h"
#include "PgEmitter_p.h"

#include <QRegularExpression>

#include <algorithm>

namespace db::postgres {

using db::sqlite::detail::isConcrete;
using db::sqlite::detail::quoteIdentifier;
using db::sqlite::detail::quoteLiteral;

Kind kindOfPgType(const QString& type)
{
    const QString t = type.trimmed().toLower();
    if (t == QLatin1String("bytea"))
        return Kind::Blob;
    if (t == QLatin1String("boolean"))
        return Kind::Number;
    return db::sqlite::detail::kindOfDeclType(t);
}

namespace detail {

namespace {

Error invalidIdentifier(const QString& quotedName)
{
    return Error::oracle(904, quotedName + QStringLiteral(": identificador inválido"));
}

Error tableMissing()
{
    return Error::oracle(942, QStringLiteral("a tabela ou view não existe"));
}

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

// PostgreSQL cuts names at 63 bytes; a longer Oracle name (an unaliased
// expression) is written under a short name of its own and keeps its Oracle
// name in the result's description.
QString sqlColumnName(const QString& name, std::size_t position)
{
    return name.toUtf8().size() <= 63 ? name : QStringLiteral("ora$c%1").arg(position + 1);
}

const Column* findColumn(const std::vector<Column>& columns, const QString& name)
{
    for (const Column& c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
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

Value Emitter::param(const QString& name)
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

QString Emitter::expressionName(const Expr& e) const
{
    if (e.type == Expr::Type::Column)
        return e.name.back().text;
    QString text = source_.mid(e.begin, e.end - e.begin);
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text.toUpper();
}

Source Emitter::tableSource(const DottedName& table, const std::optional<Name>& alias)
{
    Source s;
    s.exposed = alias ? alias->text : table.back().text;
    s.sqlAlias = s.exposed;
    const bool dual = (table.size() == 1 && table[0].text == QLatin1String("DUAL") && !table[0].quoted)
        || (table.size() == 2 && table[0].text == QLatin1String("SYS") && table[1].text == QLatin1String("DUAL"));
    if (dual) {
        s.sqlText = QStringLiteral("(SELECT 'X'::varchar AS \"DUMMY\")");
        s.columns.push_back(Column{QStringLiteral("DUMMY"), QStringLiteral("DUMMY"), Kind::Text, true});
        return s;
    }
    if (table.size() > 2)
        throw tableMissing();
    const QString owner = table.size() == 2 ? table[0].text : QString();
    const QString name = table.back().text;
    std::optional<std::vector<PgCatalog::Column>> columns;
    if (const std::optional<QString> priv = catalog_.privateTable(owner, name)) {
        columns = catalog_.tableColumns(QStringLiteral("pg_temp"), *priv);
        s.sqlText = QStringLiteral("pg_temp.") + quoteIdentifier(*priv);
    } else {
        if (!owner.isEmpty() && !catalog_.isSchema(owner))
            throw tableMissing();
        columns = catalog_.tableColumns(owner, name);
        s.sqlText = owner.isEmpty() ? quoteIdentifier(serverName(table.back()))
                                    : quoteIdentifier(serverName(table[0])) + QLatin1Char('.')
                                          + quoteIdentifier(serverName(table.back()));
    }
    if (!columns)
        throw tableMissing();
    for (const PgCatalog::Column& c : *columns) {
        // The server's lower-case names are the Oracle upper-case ones.
        const bool folded = c.name == c.name.toLower();
        s.columns.push_back(Column{folded ? c.name.toUpper() : c.name, c.name, kindOfPgType(c.type), c.notNull,
                                   c.type == QLatin1String("bigint")});
    }
    s.isTable = true;
    return s;
}

Source Emitter::viewSource(const FromItem& f, const Scope* parent)
{
    const int callsBefore = routineCalls_;
    QueryResult inner = query(*f.query, parent);
    Source s;
    s.exposed = f.alias ? f.alias->text : QString();
    s.sqlAlias = f.alias ? f.alias->text : QStringLiteral("ora$v%1").arg(++viewCounter_);
    // A view that calls package routines stays a view of its own: merged
    // into the outer query, each routine would run once per use of its
    // column there. Its ORDER BY (always kept) fences it already.
    const bool fence = routineCalls_ > callsBefore && f.query->orderBy.empty();
    s.sqlText = QLatin1Char('(') + inner.sql + (fence ? QStringLiteral(" OFFSET 0") : QString()) + QLatin1Char(')');
    s.columns = std::move(inner.columns);
    return s;
}

QueryResult Emitter::query(const Query& q, const Scope* parent)
{
    db::sqlite::ensureStackHeadroom();
    QueryResult r;
    const bool compound = q.blocks.size() > 1;
    QStringList parts;
    for (std::size_t i = 0; i < q.blocks.size(); ++i) {
        std::vector<Column> columns;
        parts << queryBlock(q.blocks[i], parent, columns, compound ? nullptr : &q.orderBy);
        if (i == 0) {
            r.columns = std::move(columns);
            continue;
        }
        if (columns.size() != r.columns.size())
            throw Error::oracle(1789, QStringLiteral("bloco de consulta tem número incorreto de colunas de resultado"));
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
    if (compound && !q.orderBy.empty())
        r.sql += QStringLiteral(" ORDER BY ") + compoundOrderList(q.orderBy, r.columns);
    return r;
}

QString Emitter::queryBlock(const QueryBlock& b, const Scope* parent, std::vector<Column>& columns,
                            const std::vector<OrderItem>* orderBy)
{
    Scope scope;
    scope.parent = parent;
    scope.level = parent ? parent->level + 1 : 0;
    for (const FromItem& f : b.from)
        scope.sources.push_back(f.query ? viewSource(f, parent) : tableSource(f.table, f.alias));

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
        if (std::any_of(dependencies.begin(), dependencies.end(), [](const auto& d) { return !d.empty(); }))
            throw Error::oracle(1416, QStringLiteral("duas tabelas não podem ser unidas externamente uma à outra"));
        for (std::size_t i = 0; i < n; ++i) {
            for (const QString& c : on[i])
                where << c;
            on[i].clear();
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
    // Kept also in inline views: it is what the ERP's statements rely on to
    // run their routines once per row, and PostgreSQL does not merge a view
    // that sorts.
    if (orderBy && !orderBy->empty())
        sql += QStringLiteral(" ORDER BY ") + orderList(*orderBy, scope, &columns);
    return sql;
}

QString Emitter::fromClause(const Scope& scope, const std::vector<std::vector<QString>>& on,
                            const std::vector<std::vector<int>>& dependencies, const std::vector<bool>& optional)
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
    const bool anyOptional = std::any_of(optional.begin(), optional.end(), [](bool o) { return o; });
    // PostgreSQL binds a JOIN tighter than a comma: the ON condition of a
    // LEFT JOIN after "a, b" could see b only. Joined with CROSS JOIN the
    // inner tables form one item that every ON condition sees.
    QString sql = inner.join(anyOptional ? QStringLiteral(" CROSS JOIN ") : QStringLiteral(", "));
    for (int remaining = static_cast<int>(std::count(optional.begin(), optional.end(), true)); remaining > 0;) {
        bool progress = false;
        for (int i = 0; i < n; ++i) {
            if (placed[i])
                continue;
            const auto& deps = dependencies[i];
            if (!std::all_of(deps.begin(), deps.end(), [&](int d) { return placed[d]; }))
                continue;
            sql += QStringLiteral(" LEFT JOIN ") + item(i) + QStringLiteral(" ON ")
                + QStringList(on[i].begin(), on[i].end()).join(QStringLiteral(" AND "));
            placed[i] = true;
            --remaining;
            progress = true;
        }
        if (!progress)
            throw Error::oracle(1416, QStringLiteral("duas tabelas não podem ser unidas externamente uma à outra"));
    }
    return sql;
}

void Emitter::selectItems(const QueryBlock& b, Scope& scope, QStringList& sql, std::vector<Column>& columns)
{
    auto addSourceColumns = [&](const Source& s) {
        for (const Column& c : s.columns) {
            const QString outName = sqlColumnName(c.name, columns.size());
            sql << quoteIdentifier(s.sqlAlias) + QLatin1Char('.') + quoteIdentifier(c.sqlName) + QStringLiteral(" AS ")
                    + quoteIdentifier(outName);
            columns.push_back(Column{c.name, outName, c.kind, c.notNull && !s.outerJoined});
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
        // A bare NULL stays untyped: PostgreSQL gives it the type of the
        // other branches of a UNION, and text otherwise, as Oracle does.
        const Value v = expr(*item.expr, scope);
        const QString name = item.alias ? item.alias->text : expressionName(*item.expr);
        const QString outName = sqlColumnName(name, columns.size());
        sql << v.sql + QStringLiteral(" AS ") + quoteIdentifier(outName);
        columns.push_back(Column{name, outName, v.kind, v.notNull});
    }
}

QString Emitter::orderItem(const OrderItem& o, const QString& exprSql, bool notNull) const
{
    if (notNull)
        return exprSql + (o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // PostgreSQL sorts NULLs as Oracle does by default; written out anyway
    // so that the clause reads the same as the statement meant.
    NullsOrder nulls = o.nulls;
    if (nulls == NullsOrder::Default)
        nulls = o.descending ? NullsOrder::First : NullsOrder::Last;
    return exprSql + (o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
        + (nulls == NullsOrder::First ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
}

QString Emitter::orderList(const std::vector<OrderItem>& items, Scope& scope, const std::vector<Column>* outputs)
{
    QStringList out;
    for (const OrderItem& o : items) {
        const Expr& e = *o.expr;
        QString sql;
        bool notNull = false;
        if (outputs && e.type == Expr::Type::Column && e.name.size() == 1) {
            if (const Column* c = findColumn(*outputs, e.name.front().text)) {
                sql = quoteIdentifier(c->sqlName);
                notNull = c->notNull;
            }
        }
        if (sql.isEmpty() && e.type == Expr::Type::Number) {
            sql = e.text;
            const qsizetype position = e.text.toLongLong();
            if (outputs && position >= 1 && position <= static_cast<qsizetype>(outputs->size()))
                notNull = (*outputs)[position - 1].notNull;
        } else if (sql.isEmpty()) {
            const Value v = expr(e, scope);
            sql = v.sql;
            notNull = v.notNull;
        }
        out << orderItem(o, sql, notNull);
    }
    return out.join(QStringLiteral(", "));
}

QString Emitter::compoundOrderList(const std::vector<OrderItem>& items, const std::vector<Column>& columns)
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
        if (position < 1 || position > static_cast<qsizetype>(columns.size()))
            throw Error::oracle(1785, QStringLiteral("item ORDER BY deve ser o número de uma expressão da lista SELECT"));
        out << orderItem(o, QString::number(position), columns[position - 1].notNull);
    }
    return out.join(QStringLiteral(", "));
}

QString Emitter::subquery(const Query& q, const Scope& scope, Kind* firstKind, bool singleColumn)
{
    QueryResult r = query(q, &scope);
    if (singleColumn && r.columns.size() != 1)
        throw Error::oracle(913, QStringLiteral("valores demais"));
    if (firstKind)
        *firstKind = r.columns.empty() ? Kind::Unknown : r.columns.front().kind;
    return r.sql;
}

// ---- DML ----

namespace {

const Column& targetColumn(const Source& table, const Name& column)
{
    const Column* c = findColumn(table.columns, column.text);
    if (!c)
        throw invalidIdentifier(quoteIdentifier(column.text));
    return *c;
}

QString targetText(const Source& table)
{
    return table.sqlText + QStringLiteral(" AS ") + quoteIdentifier(table.sqlAlias);
}

} // namespace

QString Emitter::insert(const InsertStmt& s)
{
    const Source table = tableSource(s.target.table, s.target.alias);
    std::vector<Column> targets;
    if (s.columns.empty())
        targets = table.columns;
    for (const Name& c : s.columns)
        targets.push_back(targetColumn(table, c));
    QStringList names;
    for (const Column& c : targets)
        names << quoteIdentifier(c.sqlName);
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
    QStringList converted;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const QString ref = QStringLiteral("\"ora$i\".") + quoteIdentifier(source.columns[i].sqlName);
        converted << coerce(Value{ref, source.columns[i].kind}, targets[i].kind).sql;
    }
    return head + QStringLiteral("SELECT ") + converted.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
        + source.sql + QStringLiteral(") AS \"ora$i\"");
}

QString Emitter::update(const UpdateStmt& s)
{
    Scope scope;
    scope.sources.push_back(tableSource(s.target.table, s.target.alias));
    const Source& table = scope.sources.front();
    QStringList sets;
    for (const auto& [column, value] : s.assignments) {
        const Column& c = targetColumn(table, column);
        sets << quoteIdentifier(c.sqlName) + QStringLiteral(" = ") + coerce(expr(*value, scope), c.kind).sql;
    }
    QString sql = QStringLiteral("UPDATE ") + targetText(table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (s.where)
        sql += QStringLiteral(" WHERE ") + expr(*s.where, scope).sql;
    return sql;
}

QString Emitter::remove(const DeleteStmt& s)
{
    Scope scope;
    scope.sources.push_back(tableSource(s.target.table, s.target.alias));
    QString sql = QStringLiteral("DELETE FROM ") + targetText(scope.sources.front());
    if (s.where)
        sql += QStringLiteral(" WHERE ") + expr(*s.where, scope).sql;
    return sql;
}

QString Emitter::call(const CallStmt& s)
{
    const DottedName& n = s.name;
    std::optional<PgCatalog::Routine> r;
    if (n.size() == 3)
        r = catalog_.routine(n[0].text, n[1].text, n[2].text);
    else if (n.size() == 2)
        r = catalog_.routine(n[0].text, QString(), n[1].text);
    else if (n.size() == 1)
        r = catalog_.routine(QString(), QString(), n[0].text);
    const QString shown = dottedText(n, QStringLiteral("."));
    if (!r)
        throw Error::oracle(6550, QStringLiteral("PLS-00201: identificador '%1' deve ser declarado").arg(shown));
    const int count = static_cast<int>(s.args.size());
    if (count < r->minArgs || count > r->maxArgs)
        throw Error::oracle(6550,
            QStringLiteral("PLS-00306: número ou tipos de argumentos errados na chamada para '%1'").arg(shown));
    Scope scope;
    QStringList args;
    for (int i = 0; i < count; ++i) {
        Value v = expr(*s.args[i], scope);
        if (i < static_cast<int>(r->argKinds.size()))
            v = coerce(v, r->argKinds[i]);
        args << v.sql;
    }
    return QStringLiteral("SELECT ") + r->sqlName + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace detail

PgTranslation translateForServer(const QString& oracleSql, PgCatalog& catalog, const ParamKinds& params)
{
    using namespace db::sqlite::ast;
    const Script script = db::sqlite::parseOracle(oracleSql);
    PgTranslation t;
    for (const Statement& statement : script.statements) {
        PgStatement out;
        out.paramNames = statement.paramNames;
        detail::Emitter emitter(catalog, oracleSql, statement.paramNames, params);
        if (const auto* q = std::get_if<Query>(&statement.body)) {
            detail::QueryResult r = emitter.query(*q, nullptr);
            out.sql = r.sql;
            for (const detail::Column& c : r.columns)
                out.columns.push_back(ColumnInfo{c.name, db::sqlite::detail::fieldKindOf(c.kind)});
        } else if (const auto* ins = std::get_if<InsertStmt>(&statement.body)) {
            out.sql = emitter.insert(*ins);
        } else if (const auto* upd = std::get_if<UpdateStmt>(&statement.body)) {
            out.sql = emitter.update(*upd);
        } else if (const auto* del = std::get_if<DeleteStmt>(&statement.body)) {
            out.sql = emitter.remove(*del);
        } else if (const auto* call = std::get_if<CallStmt>(&statement.body)) {
            out.sql = emitter.call(*call);
        } else if (const auto* role = std::get_if<SetRoleStmt>(&statement.body)) {
            // The server checks the role's password; the role and the
            // password travel as values, never inside the statement text.
            PgStatement check;
            check.sql = QStringLiteral("SELECT velta.habilita_papel($1, $2)");
            check.fixedValues = {role->role.toLower(), role->password};
            t.statements.push_back(std::move(check));
            out.paramNames.clear();
            out.sql = QStringLiteral("SET ROLE ") + quoteIdentifier(role->role.toLower());
            t.cacheable = false;
            t.statements.push_back(std::move(out));
            continue;
        }
        out.paramKinds = emitter.paramKinds();
        t.statements.push_back(std::move(out));
    }
    return t;
}

} // namespace db::postgres
