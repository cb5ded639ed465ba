// Expressions of the server home's translation: name resolution, Oracle's
// implicit conversions under PostgreSQL's strict typing, and the built-in
// functions, emitted as native PostgreSQL wherever a native form exists.

#include "../Error.h"
#include "../sqlite/StackHeadroom.h"
#include "PgEmitter_p.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace db::postgres::detail {

using db::sqlite::detail::isConcrete;
using db::sqlite::detail::quoteIdentifier;
using db::sqlite::detail::quoteLiteral;

namespace {

bool isNumberOrDate(Kind k)
{
    return k == Kind::Number || k == Kind::Date;
}

bool isTextOrUnknown(Kind k)
{
    return k == Kind::Text || k == Kind::Unknown;
}

Error invalidIdentifier(const DottedName& n)
{
    QStringList parts;
    for (const Name& p : n)
        parts << quoteIdentifier(p.text);
    return Error::oracle(904, parts.join(QLatin1Char('.')) + QStringLiteral(": identificador inválido"));
}

Error wrongArgumentCount()
{
    return Error::oracle(909, QStringLiteral("número inválido de argumentos"));
}

Error outerJoinNotAllowed()
{
    return Error::oracle(30563, QStringLiteral("operador de junção externa (+) não permitido aqui"));
}

void addOnce(std::vector<int>& v, int x)
{
    if (std::find(v.begin(), v.end(), x) == v.end())
        v.push_back(x);
}

QString callSql(const QString& function, const std::vector<Value>& args)
{
    QStringList sql;
    for (const Value& a : args)
        sql << a.sql;
    return function + QLatin1Char('(') + sql.join(QStringLiteral(", ")) + QLatin1Char(')');
}

Kind firstKind(const std::vector<const Value*>& values)
{
    for (const Value* v : values) {
        if (v && v->kind != Kind::Null)
            return v->kind;
    }
    return Kind::Null;
}

Kind resultKind(const std::vector<Value>& results, const std::optional<Value>& otherwise)
{
    std::vector<const Value*> all;
    for (const Value& r : results)
        all.push_back(&r);
    all.push_back(otherwise ? &*otherwise : nullptr);
    return firstKind(all);
}

bool neverNull(const std::vector<Value>& results, const std::optional<Value>& otherwise)
{
    return otherwise && otherwise->notNull
           && std::all_of(results.begin(), results.end(), [](const Value& r) { return r.notNull; });
}

bool isNonNullLiteral(const Expr& e)
{
    return e.type == Expr::Type::Number || e.type == Expr::Type::String || e.type == Expr::Type::DateLiteral;
}

// A whole number of at least 1 written as a literal.
bool isPositiveWholeLiteral(const Value& v)
{
    if (!v.literal || v.kind != Kind::Number)
        return false;
    bool ok = false;
    const long long n = v.literal->toLongLong(&ok);
    return ok && n >= 1;
}

// The field of date_trunc for TRUNC(date, model), when the model is one.
std::optional<QString> truncField(const QString& model)
{
    const QString m = model.trimmed().toUpper();
    if (m == QLatin1String("DD") || m == QLatin1String("DDD") || m == QLatin1String("J"))
        return QStringLiteral("day");
    if (m == QLatin1String("MM") || m == QLatin1String("MON") || m == QLatin1String("MONTH"))
        return QStringLiteral("month");
    if (m == QLatin1String("YYYY") || m == QLatin1String("YEAR") || m == QLatin1String("YY"))
        return QStringLiteral("year");
    return std::nullopt;
}

QString typeName(Kind k)
{
    switch (k) {
    case Kind::Number: return QStringLiteral("numeric");
    case Kind::Date: return QStringLiteral("timestamp");
    case Kind::Blob: return QStringLiteral("bytea");
    default: return QStringLiteral("text");
    }
}

} // namespace

Value Emitter::coerce(Value v, Kind target) const
{
    if (v.kind == Kind::Null && isConcrete(target))
        return Value{QStringLiteral("NULL::") + typeName(target), target};
    if (target == Kind::Number && isTextOrUnknown(v.kind))
        return Value{QStringLiteral("velta_ora.to_number(%1)").arg(v.sql), Kind::Number, v.notNull};
    if (target == Kind::Date && isTextOrUnknown(v.kind))
        return Value{QStringLiteral("velta_ora.to_date(%1)").arg(v.sql), Kind::Date, v.notNull};
    if (target == Kind::Text && v.kind == Kind::Number)
        return Value{QStringLiteral("velta_ora.num_text(%1)").arg(v.sql), Kind::Text, v.notNull};
    if (target == Kind::Text && v.kind == Kind::Date)
        return Value{QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(v.sql), Kind::Text, v.notNull};
    return v;
}

namespace {

// A bigint column equal to a number parameter: the parameter goes over to
// bigint, so that the column is compared as it is (through its index),
// never cast to numeric. A parameter with a fraction, or beyond bigint,
// equals no key: false, and NULL for a NULL parameter, as Oracle has it.
std::optional<QString> wholeKeyComparison(const Value& column, const Value& other)
{
    static const QRegularExpression kParam(QStringLiteral("^\\$\\d+$"));
    if (!column.wholeNumber || other.kind != Kind::Number || !kParam.match(other.sql).hasMatch())
        return std::nullopt;
    return QStringLiteral("(%1 = velta_ora.whole_key(%2) AND (velta_ora.whole_key(%2) IS NOT NULL OR %2 IS NULL))")
        .arg(column.sql, other.sql);
}

void coercePair(const Emitter& t, Value& a, Value& b)
{
    if (isNumberOrDate(a.kind) && (isTextOrUnknown(b.kind) || b.kind == Kind::Null))
        b = t.coerce(b, a.kind);
    else if (isNumberOrDate(b.kind) && (isTextOrUnknown(a.kind) || a.kind == Kind::Null))
        a = t.coerce(a, b.kind);
}

} // namespace

std::vector<Value> Emitter::args(const Expr& e, Scope& scope)
{
    std::vector<Value> out;
    for (const ExprPtr& a : e.args)
        out.push_back(expr(*a, scope));
    return out;
}

Value Emitter::expr(const Expr& e, Scope& scope)
{
    db::sqlite::ensureStackHeadroom();
    switch (e.type) {
    case Expr::Type::Number: {
        const QString text = e.text.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + e.text : e.text;
        return Value{text, Kind::Number, true, text};
    }
    case Expr::Type::String:
        return Value{quoteLiteral(e.text), Kind::Text, true, e.text};
    case Expr::Type::Null:
        return Value{QStringLiteral("NULL"), Kind::Null};
    case Expr::Type::DateLiteral: {
        const QDate d = QDate::fromString(e.text, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            throw Error::oracle(1861, QStringLiteral("literal não corresponde à string de formato"));
        return Value{QStringLiteral("TIMESTAMP '%1'").arg(d.toString(QStringLiteral("yyyy-MM-dd"))), Kind::Date, true};
    }
    case Expr::Type::Param:
        return param(e.text);
    case Expr::Type::Column:
        return column(e, scope);
    case Expr::Type::Call:
        return call(e, scope);
    case Expr::Type::Unary: {
        Value v = expr(*e.args[0], scope);
        if (e.op == QLatin1String("NOT"))
            return Value{QStringLiteral("(NOT %1)").arg(v.sql), Kind::Number};
        if (e.op == QLatin1String("+"))
            return v;
        v = coerce(v, Kind::Number);
        return Value{QStringLiteral("(- %1)").arg(v.sql), Kind::Number, v.notNull};
    }
    case Expr::Type::Binary: {
        if (e.op == QLatin1String("AND") || e.op == QLatin1String("OR")) {
            const bool isOr = e.op == QLatin1String("OR");
            if (isOr && scope.conjunct)
                ++scope.conjunct->orDepth;
            const Value a = expr(*e.args[0], scope);
            const Value b = expr(*e.args[1], scope);
            if (isOr && scope.conjunct)
                --scope.conjunct->orDepth;
            return Value{QStringLiteral("(%1 %2 %3)").arg(a.sql, e.op, b.sql), Kind::Number};
        }
        static const QStringList arithmeticOps = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                                  QStringLiteral("/")};
        return arithmeticOps.contains(e.op) ? arithmetic(e, scope) : comparison(e, scope);
    }
    case Expr::Type::Concat: {
        // Oracle skips NULLs and has no empty text: the joined parts, NULL
        // when nothing is left. A literal part is never empty.
        QStringList parts;
        bool hasLiteral = false;
        bool notNull = false;
        for (Value p : args(e, scope)) {
            if (p.kind == Kind::Null)
                continue;
            p = coerce(p, Kind::Text);
            hasLiteral = hasLiteral || p.literal.has_value();
            notNull = notNull || p.notNull;
            parts << (p.notNull ? p.sql : QStringLiteral("COALESCE(%1, '')").arg(p.sql));
        }
        if (parts.isEmpty())
            return Value{QStringLiteral("NULL::text"), Kind::Text};
        const QString joined = parts.size() == 1 && !hasLiteral ? parts.front() : parts.join(QStringLiteral(" || "));
        if (hasLiteral)
            return Value{QLatin1Char('(') + joined + QLatin1Char(')'), Kind::Text, true};
        return Value{QStringLiteral("NULLIF(%1, '')").arg(joined), Kind::Text, false};
    }
    case Expr::Type::Case:
        return caseExpr(e, scope);
    case Expr::Type::Between: {
        Value x = expr(*e.args[0], scope);
        Value low = expr(*e.args[1], scope);
        Value high = expr(*e.args[2], scope);
        coercePair(*this, x, low);
        coercePair(*this, x, high);
        coercePair(*this, x, low);
        return Value{QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                         .arg(x.sql, e.negated ? QStringLiteral("NOT ") : QString(), low.sql, high.sql),
                     Kind::Number};
    }
    case Expr::Type::InList: {
        if (scope.conjunct)
            ++scope.conjunct->inDepth;
        std::vector<Value> items = args(e, scope);
        if (scope.conjunct)
            --scope.conjunct->inDepth;
        Value& x = items.front();
        if (isTextOrUnknown(x.kind) || x.kind == Kind::Null) {
            for (std::size_t i = 1; i < items.size() && !isNumberOrDate(x.kind); ++i) {
                if (isNumberOrDate(items[i].kind))
                    x = coerce(x, items[i].kind);
            }
        }
        QStringList list;
        for (std::size_t i = 1; i < items.size(); ++i) {
            Value item = items[i];
            if (isNumberOrDate(x.kind))
                item = coerce(item, x.kind);
            list << item.sql;
        }
        return Value{QStringLiteral("(%1 %2IN (%3))")
                         .arg(x.sql, e.negated ? QStringLiteral("NOT ") : QString(), list.join(QStringLiteral(", "))),
                     Kind::Number};
    }
    case Expr::Type::InQuery: {
        if (scope.conjunct)
            ++scope.conjunct->inDepth;
        Value x = expr(*e.args[0], scope);
        if (scope.conjunct)
            --scope.conjunct->inDepth;
        Kind k = Kind::Unknown;
        const QString sub = subquery(*e.query, scope, &k, true);
        if (isNumberOrDate(k))
            x = coerce(x, k);
        return Value{QStringLiteral("(%1 %2IN (%3))").arg(x.sql, e.negated ? QStringLiteral("NOT ") : QString(), sub),
                     Kind::Number};
    }
    case Expr::Type::Exists:
        return Value{QStringLiteral("(%1EXISTS (%2))")
                         .arg(e.negated ? QStringLiteral("NOT ") : QString(), subquery(*e.query, scope, nullptr, false)),
                     Kind::Number};
    case Expr::Type::IsNull:
        return Value{QStringLiteral("(%1 IS %2NULL)")
                         .arg(expr(*e.args[0], scope).sql, e.negated ? QStringLiteral("NOT ") : QString()),
                     Kind::Number};
    case Expr::Type::Like: {
        std::vector<Value> parts = args(e, scope);
        for (Value& p : parts)
            p = coerce(p, Kind::Text);
        // Oracle's LIKE has no escape character unless one is named;
        // PostgreSQL's has the backslash.
        const QString escape = parts.size() > 2 ? parts[2].sql : QStringLiteral("''");
        return Value{QStringLiteral("(%1 %2LIKE %3 ESCAPE %4)")
                         .arg(parts[0].sql, e.negated ? QStringLiteral("NOT ") : QString(), parts[1].sql, escape),
                     Kind::Number};
    }
    case Expr::Type::Subquery: {
        Kind k = Kind::Unknown;
        const QString sub = subquery(*e.query, scope, &k, true);
        return Value{QLatin1Char('(') + sub + QLatin1Char(')'), k};
    }
    }
    return Value{QStringLiteral("NULL"), Kind::Null};
}

Value Emitter::column(const Expr& e, Scope& scope)
{
    const DottedName& n = e.name;
    const Scope* owner = nullptr;
    int index = -1;
    const Column* found = nullptr;
    bool rowid = false;

    if (n.size() == 1) {
        const QString& name = n.front().text;
        for (const Scope* s = &scope; s && !owner; s = s->parent) {
            for (int i = 0; i < static_cast<int>(s->sources.size()); ++i) {
                for (const Column& c : s->sources[i].columns) {
                    if (c.name.compare(name, Qt::CaseInsensitive) != 0)
                        continue;
                    if (owner)
                        throw Error::oracle(918, QStringLiteral("coluna definida de maneira ambígua"));
                    owner = s;
                    index = i;
                    found = &c;
                    break;
                }
            }
        }
        if (!owner && !n.front().quoted) {
            if (name == QLatin1String("SYSDATE") && !e.outerJoin)
                return Value{QStringLiteral("velta_ora.sysdate()"), Kind::Date, true};
            if (name == QLatin1String("USER") && !e.outerJoin)
                return Value{QStringLiteral("velta_ora.session_user()"), Kind::Text, true};
            if (name == QLatin1String("ROWID") && scope.sources.size() == 1 && scope.sources.front().isTable) {
                owner = &scope;
                index = 0;
                rowid = true;
            }
            if (name == QLatin1String("ROWNUM"))
                throw Error::oracle(904, QStringLiteral("\"ROWNUM\": pseudocoluna não suportada"));
        }
        if (!owner)
            throw invalidIdentifier(n);
    } else if (n.size() == 2) {
        const QString& qualifier = n.front().text;
        for (const Scope* s = &scope; s && !owner; s = s->parent) {
            for (int i = 0; i < static_cast<int>(s->sources.size()) && !owner; ++i) {
                const Source& src = s->sources[i];
                if (src.exposed.isEmpty() || src.exposed.compare(qualifier, Qt::CaseInsensitive) != 0)
                    continue;
                owner = s;
                index = i;
            }
        }
        if (!owner) {
            if (e.outerJoin)
                throw outerJoinNotAllowed();
            return routine(e, scope, n);
        }
        const Source& src = owner->sources[index];
        for (const Column& c : src.columns) {
            if (c.name.compare(n.back().text, Qt::CaseInsensitive) == 0) {
                found = &c;
                break;
            }
        }
        if (!found) {
            if (n.back().text == QLatin1String("ROWID") && !n.back().quoted && src.isTable)
                rowid = true;
            else
                throw invalidIdentifier(n);
        }
    } else {
        if (e.outerJoin)
            throw outerJoinNotAllowed();
        return routine(e, scope, n);
    }

    if (owner->conjunct)
        addOnce(owner->conjunct->referenced, index);
    if (e.outerJoin) {
        if (!scope.conjunct || owner != &scope)
            throw outerJoinNotAllowed();
        if (scope.conjunct->orDepth > 0 || scope.conjunct->inDepth > 0)
            throw Error::oracle(1719, QStringLiteral("operador de junção externa (+) não permitido no operando de OR ou IN"));
        addOnce(scope.conjunct->marked, index);
    }
    const QString alias = quoteIdentifier(owner->sources[index].sqlAlias);
    if (rowid)
        return Value{alias + QStringLiteral(".ctid::text"), Kind::Text};
    Value v{alias + QLatin1Char('.') + quoteIdentifier(found->sqlName), found->kind,
            found->notNull && !owner->sources[index].outerJoined};
    v.wholeNumber = found->wholeNumber;
    return v;
}

Value Emitter::sequenceValue(const Expr& e, const DottedName& n)
{
    const QString pseudo = n.back().text;
    const QString owner = n.size() == 3 ? n[0].text : QString();
    const QString name = n[n.size() - 2].text;
    const std::optional<QString> sequence = catalog_.sequence(owner, name);
    if (!sequence || e.hasParens)
        throw Error::oracle(2289, QStringLiteral("a seqüência não existe"));
    const QString function = pseudo == QLatin1String("NEXTVAL") ? QStringLiteral("nextval") : QStringLiteral("currval");
    return Value{QStringLiteral("%1(%2::regclass)::numeric").arg(function, quoteLiteral(*sequence)), Kind::Number, true};
}

Value Emitter::routine(const Expr& e, Scope& scope, const DottedName& n)
{
    if (n.size() >= 2 && !n.back().quoted
        && (n.back().text == QLatin1String("NEXTVAL") || n.back().text == QLatin1String("CURRVAL")))
        return sequenceValue(e, n);
    std::optional<PgCatalog::Routine> r;
    if (n.size() == 2)
        r = catalog_.routine(n[0].text, QString(), n[1].text);
    else if (n.size() == 3)
        r = catalog_.routine(n[0].text, n[1].text, n[2].text);
    if (!r)
        throw invalidIdentifier(n);
    const QString shown = dottedText(n, QStringLiteral("."));
    const int count = static_cast<int>(e.args.size());
    if (count < r->minArgs || count > r->maxArgs)
        throw Error::oracle(6553,
            QStringLiteral("PLS-306: número ou tipos de argumentos errados na chamada para '%1'").arg(shown));
    if (!r->returnKind)
        throw Error::oracle(6553,
            QStringLiteral("PLS-221: '%1' não é uma função ou não está definida").arg(shown));
    std::vector<Value> values = args(e, scope);
    for (std::size_t i = 0; i < values.size() && i < r->argKinds.size(); ++i)
        values[i] = coerce(values[i], r->argKinds[i]);
    ++routineCalls_;
    if (r->rowSet)
        return Value{QStringLiteral("(SELECT \"ora$r\".v FROM %1 AS \"ora$r\"(v))").arg(callSql(r->sqlName, values)),
                     *r->returnKind};
    return Value{callSql(r->sqlName, values), *r->returnKind};
}

Value Emitter::call(const Expr& e, Scope& scope)
{
    if (e.name.size() == 1 && !e.name.front().quoted)
        return builtin(e, scope);
    if (e.name.size() == 1)
        throw invalidIdentifier(e.name);
    return routine(e, scope, e.name);
}

QString Emitter::window(const WindowSpec& w, Scope& scope)
{
    QStringList parts;
    QStringList partition;
    for (const ExprPtr& x : w.partitionBy)
        partition << expr(*x, scope).sql;
    if (!partition.isEmpty())
        parts << QStringLiteral("PARTITION BY ") + partition.join(QStringLiteral(", "));
    QStringList order;
    for (const OrderItem& item : w.orderBy) {
        const Value v = expr(*item.expr, scope);
        if (!partition.contains(v.sql))
            order << orderItem(item, v.sql, v.notNull);
    }
    if (!order.isEmpty())
        parts << QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "));
    return QStringLiteral(" OVER (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

Value Emitter::builtin(const Expr& e, Scope& scope)
{
    const QString& name = e.name.front().text;
    const int n = static_cast<int>(e.args.size());
    auto expect = [&](int min, int max) {
        if (n < min || n > max)
            throw wrongArgumentCount();
    };

    static const QStringList aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MIN"),
                                           QStringLiteral("MAX"), QStringLiteral("AVG")};
    static const QStringList ranking = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"),
                                        QStringLiteral("DENSE_RANK")};
    if (aggregates.contains(name) || ranking.contains(name)) {
        QString sql;
        Kind kind = Kind::Number;
        if (ranking.contains(name)) {
            expect(0, 0);
            if (!e.over)
                throw Error::oracle(30484, QStringLiteral("especificação de janela ausente para esta função"));
            sql = name.toLower() + QStringLiteral("()");
        } else if (e.starArg) {
            if (name != QLatin1String("COUNT"))
                throw Error::oracle(936, QStringLiteral("expressão não encontrada"));
            sql = QStringLiteral("count(*)");
        } else {
            expect(1, 1);
            Value v = expr(*e.args[0], scope);
            if (name == QLatin1String("SUM") || name == QLatin1String("AVG"))
                v = coerce(v, Kind::Number);
            if (name == QLatin1String("MIN") || name == QLatin1String("MAX"))
                kind = v.kind;
            sql = name.toLower() + QLatin1Char('(') + (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + v.sql
                + QLatin1Char(')');
        }
        if (e.over)
            sql += window(*e.over, scope);
        const bool neverNullResult = ranking.contains(name) || name == QLatin1String("COUNT");
        return Value{sql, kind, neverNullResult};
    }
    if (e.over)
        throw Error::oracle(30484, QStringLiteral("especificação de janela não permitida para %1").arg(name));

    if (name == QLatin1String("DECODE"))
        return decode(e, scope);

    std::vector<Value> v = args(e, scope);
    auto unify = [&](std::vector<Value>& values) {
        // Oracle converts every argument to the type of the first that is
        // not NULL; PostgreSQL would refuse the mix.
        std::vector<const Value*> all;
        for (const Value& x : values)
            all.push_back(&x);
        const Kind kind = firstKind(all);
        if (isConcrete(kind)) {
            for (Value& x : values)
                x = coerce(x, kind);
        }
        return kind;
    };
    if (name == QLatin1String("NVL") || name == QLatin1String("COALESCE")) {
        if (name == QLatin1String("NVL"))
            expect(2, 2);
        else
            expect(2, 1000);
        const Kind kind = unify(v);
        const bool notNull = std::any_of(v.begin(), v.end(), [](const Value& x) { return x.notNull; });
        return Value{callSql(QStringLiteral("COALESCE"), v), kind, notNull};
    }
    if (name == QLatin1String("NVL2")) {
        expect(3, 3);
        std::vector<Value> results = {v[1], v[2]};
        const Kind kind = unify(results);
        return Value{QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(v[0].sql, results[0].sql, results[1].sql),
                     kind, results[0].notNull && results[1].notNull};
    }
    if (name == QLatin1String("NULLIF")) {
        expect(2, 2);
        coercePair(*this, v[0], v[1]);
        return Value{callSql(QStringLiteral("NULLIF"), v), v[0].kind};
    }
    if (name == QLatin1String("GREATEST") || name == QLatin1String("LEAST")) {
        expect(1, 1000);
        const Kind kind = unify(v);
        // Oracle's answer is NULL when any argument is; PostgreSQL's skips them.
        QStringList nullTests;
        for (const Value& x : v) {
            if (!x.notNull)
                nullTests << QStringLiteral("%1 IS NULL").arg(x.sql);
        }
        const QString extreme = callSql(name, v);
        if (nullTests.isEmpty())
            return Value{extreme, kind, true};
        return Value{QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(nullTests.join(QStringLiteral(" OR ")), extreme),
                     kind};
    }
    if (name == QLatin1String("ABS")) {
        expect(1, 1);
        const Value x = coerce(v[0], Kind::Number);
        return Value{QStringLiteral("abs(%1)").arg(x.sql), Kind::Number, x.notNull};
    }
    if (name == QLatin1String("TO_CHAR")) {
        expect(1, 2);
        if (v[0].kind == Kind::Number) {
            if (n == 1)
                return Value{callSql(QStringLiteral("velta_ora.num_text"), v), Kind::Text, v[0].notNull};
            v[1] = coerce(v[1], Kind::Text);
            return Value{callSql(QStringLiteral("velta_ora.to_char_num"), v), Kind::Text};
        }
        if (v[0].kind == Kind::Date) {
            if (n == 1)
                return coerce(v[0], Kind::Text);
            v[1] = coerce(v[1], Kind::Text);
            return Value{callSql(QStringLiteral("velta_ora.to_char_date"), v), Kind::Text};
        }
        if (n == 1)
            return coerce(v[0], Kind::Text);
        // With a model, Oracle reads a text as a number.
        v[0] = coerce(v[0], Kind::Number);
        v[1] = coerce(v[1], Kind::Text);
        return Value{callSql(QStringLiteral("velta_ora.to_char_num"), v), Kind::Text};
    }
    if (name == QLatin1String("TO_NUMBER")) {
        expect(1, 2);
        if (v[0].kind == Kind::Number)
            return v[0];
        v[0] = coerce(v[0], Kind::Text);
        if (n == 1)
            return coerce(v[0], Kind::Number);
        return Value{callSql(QStringLiteral("velta_ora.to_number"), v), Kind::Number};
    }
    if (name == QLatin1String("TO_DATE")) {
        expect(1, 2);
        if (v[0].kind == Kind::Date)
            return v[0];
        v[0] = coerce(v[0], Kind::Text);
        if (n == 1)
            return coerce(v[0], Kind::Date);
        return Value{callSql(QStringLiteral("velta_ora.to_date"), v), Kind::Date};
    }
    if (name == QLatin1String("TRUNC") || name == QLatin1String("ROUND")) {
        expect(1, 2);
        if (v[0].kind == Kind::Date) {
            if (name == QLatin1String("ROUND")) {
                if (n == 1)
                    v.push_back(Value{QStringLiteral("'DD'"), Kind::Text, true});
                v[1] = coerce(v[1], Kind::Text);
                return Value{callSql(QStringLiteral("velta_ora.round_date"), v), Kind::Date};
            }
            const std::optional<QString> field = n == 1 ? std::optional(QStringLiteral("day"))
                                                 : v[1].literal ? truncField(*v[1].literal) : std::nullopt;
            if (field)
                return Value{QStringLiteral("date_trunc('%1', %2)").arg(*field, v[0].sql), Kind::Date, v[0].notNull};
            return Value{callSql(QStringLiteral("velta_ora.trunc_date"), v), Kind::Date};
        }
        // numeric keeps its decimal digits: TRUNC and ROUND (half away from
        // zero) work on them, as on Oracle's NUMBER.
        const Value x = coerce(v[0], Kind::Number);
        const QString function = name.toLower();
        if (n == 1)
            return Value{QStringLiteral("%1(CAST(%2 AS numeric))").arg(function, x.sql), Kind::Number, x.notNull};
        const Value places = coerce(v[1], Kind::Number);
        return Value{QStringLiteral("%1(CAST(%2 AS numeric), CAST(%3 AS integer))").arg(function, x.sql, places.sql),
                     Kind::Number};
    }

    struct TextFunction {
        const char* name;
        int min;
        int max;
    };
    static const TextFunction textFunctions[] = {
        {"SUBSTR", 2, 3}, {"TRIM", 1, 1},   {"LTRIM", 1, 2}, {"RTRIM", 1, 2},  {"UPPER", 1, 1},   {"LOWER", 1, 1},
        {"LENGTH", 1, 1}, {"INSTR", 2, 4}, {"LPAD", 2, 3},  {"RPAD", 2, 3},   {"REPLACE", 2, 3},
    };
    const auto f = std::find_if(std::begin(textFunctions), std::end(textFunctions),
                                [&](const TextFunction& t) { return name == QLatin1String(t.name); });
    if (f == std::end(textFunctions))
        throw invalidIdentifier(e.name);
    expect(f->min, f->max);
    v[0] = coerce(v[0], Kind::Text);
    const QString& s = v[0].sql;
    auto text = [](const QString& sql) { return Value{QStringLiteral("NULLIF(%1, '')").arg(sql), Kind::Text}; };
    if (name == QLatin1String("UPPER") || name == QLatin1String("LOWER"))
        return Value{QStringLiteral("%1(%2)").arg(name.toLower(), s), Kind::Text, v[0].notNull};
    if (name == QLatin1String("LENGTH"))
        return Value{QStringLiteral("length(%1)").arg(s), Kind::Number};
    if (name == QLatin1String("TRIM"))
        return text(QStringLiteral("btrim(%1)").arg(s));
    if (name == QLatin1String("LTRIM") || name == QLatin1String("RTRIM")) {
        if (n > 1)
            v[1] = coerce(v[1], Kind::Text);
        return text(callSql(name.toLower(), v));
    }
    if (name == QLatin1String("SUBSTR")) {
        // From a position and for a length both written as whole numbers
        // of at least one, PostgreSQL's substr is Oracle's.
        if (isPositiveWholeLiteral(v[1]) && (n == 2 || isPositiveWholeLiteral(v[2])))
            return text(callSql(QStringLiteral("substr"), v));
        for (int i = 1; i < n; ++i)
            v[i] = coerce(v[i], Kind::Number);
        return Value{callSql(QStringLiteral("velta_ora.substr"), v), Kind::Text};
    }
    if (name == QLatin1String("INSTR")) {
        v[1] = coerce(v[1], Kind::Text);
        if (n == 2)
            return Value{callSql(QStringLiteral("strpos"), v), Kind::Number};
        for (int i = 2; i < n; ++i)
            v[i] = coerce(v[i], Kind::Number);
        return Value{callSql(QStringLiteral("velta_ora.instr"), v), Kind::Number};
    }
    if (name == QLatin1String("LPAD") || name == QLatin1String("RPAD")) {
        const Value width = coerce(v[1], Kind::Number);
        QString sql = QStringLiteral("%1(%2, CAST(%3 AS integer)").arg(name.toLower(), s, width.sql);
        if (n > 2)
            sql += QStringLiteral(", ") + coerce(v[2], Kind::Text).sql;
        return text(sql + QLatin1Char(')'));
    }
    // REPLACE: a NULL search text leaves the text as it is; a NULL
    // replacement removes what was found.
    const Value search = coerce(v[1], Kind::Text);
    const QString replacement = n > 2 && v[2].kind != Kind::Null
                                    ? QStringLiteral("COALESCE(%1, '')").arg(coerce(v[2], Kind::Text).sql)
                                    : QStringLiteral("''");
    if (search.kind == Kind::Null)
        return Value{s, Kind::Text, v[0].notNull};
    const QString replaced = QStringLiteral("NULLIF(replace(%1, %2, %3), '')").arg(s, search.sql, replacement);
    if (search.notNull)
        return Value{replaced, Kind::Text};
    return Value{QStringLiteral("CASE WHEN %1 IS NULL THEN %2 ELSE %3 END").arg(search.sql, s, replaced), Kind::Text};
}

Value Emitter::decode(const Expr& e, Scope& scope)
{
    const int n = static_cast<int>(e.args.size());
    if (n < 3)
        throw Error::oracle(938, QStringLiteral("não há argumentos suficientes para a função"));
    Value subject = expr(*e.args[0], scope);
    std::vector<Value> searches;
    std::vector<Value> results;
    bool literalSearches = true;
    for (int i = 1; i + 1 < n; i += 2) {
        searches.push_back(expr(*e.args[i], scope));
        results.push_back(expr(*e.args[i + 1], scope));
        literalSearches = literalSearches && isNonNullLiteral(*e.args[i]);
    }
    std::optional<Value> otherwise;
    if (n % 2 == 0)
        otherwise = expr(*e.args[n - 1], scope);

    std::vector<const Value*> searchPtrs;
    for (const Value& s : searches)
        searchPtrs.push_back(&s);
    const Kind compareKind = firstKind(searchPtrs);
    if (isConcrete(compareKind)) {
        subject = coerce(subject, compareKind);
        for (Value& s : searches)
            s = coerce(s, compareKind);
    }
    const Kind kind = resultKind(results, otherwise);
    auto result = [&](const Value& r) { return isConcrete(kind) ? coerce(r, kind).sql : r.sql; };

    // NULL matches NULL in DECODE; a simple CASE (which the planner folds
    // when the subject is a bound value) is enough when no search value can
    // be NULL.
    QString sql = literalSearches ? QStringLiteral("CASE %1").arg(subject.sql) : QStringLiteral("CASE");
    for (std::size_t i = 0; i < searches.size(); ++i) {
        if (literalSearches)
            sql += QStringLiteral(" WHEN %1 THEN %2").arg(searches[i].sql, result(results[i]));
        else
            sql += QStringLiteral(" WHEN %1 IS NOT DISTINCT FROM %2 THEN %3").arg(subject.sql, searches[i].sql, result(results[i]));
    }
    if (otherwise)
        sql += QStringLiteral(" ELSE ") + result(*otherwise);
    return Value{sql + QStringLiteral(" END"), kind, neverNull(results, otherwise)};
}

Value Emitter::caseExpr(const Expr& e, Scope& scope)
{
    const std::size_t pairsEnd = e.args.size() - 1;
    std::optional<Value> operand;
    if (e.args.front())
        operand = expr(*e.args.front(), scope);
    std::vector<Value> whens;
    std::vector<Value> thens;
    for (std::size_t i = 1; i < pairsEnd; i += 2) {
        whens.push_back(expr(*e.args[i], scope));
        thens.push_back(expr(*e.args[i + 1], scope));
    }
    std::optional<Value> otherwise;
    if (e.args.back())
        otherwise = expr(*e.args.back(), scope);

    if (operand) {
        Kind k = operand->kind;
        for (std::size_t i = 0; i < whens.size() && !isNumberOrDate(k); ++i) {
            if (isNumberOrDate(whens[i].kind))
                k = whens[i].kind;
        }
        if (isNumberOrDate(k)) {
            *operand = coerce(*operand, k);
            for (Value& w : whens)
                w = coerce(w, k);
        }
    }
    const Kind kind = resultKind(thens, otherwise);
    auto result = [&](const Value& r) { return isConcrete(kind) ? coerce(r, kind).sql : r.sql; };

    QString sql = operand ? QStringLiteral("CASE ") + operand->sql : QStringLiteral("CASE");
    for (std::size_t i = 0; i < whens.size(); ++i)
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(whens[i].sql, result(thens[i]));
    if (otherwise)
        sql += QStringLiteral(" ELSE ") + result(*otherwise);
    return Value{sql + QStringLiteral(" END"), kind, neverNull(thens, otherwise)};
}

namespace {

// DECODE(:p, k, x, :p): the ERP's way to switch a filter off with a value
// of its parameter.
bool isParamSwitch(const Expr& e)
{
    if (e.type != Expr::Type::Call || e.name.size() != 1 || e.name.front().quoted
        || e.name.front().text != QLatin1String("DECODE") || e.args.size() != 4 || e.over)
        return false;
    const Expr& p = *e.args[0];
    const Expr& again = *e.args[3];
    return p.type == Expr::Type::Param && again.type == Expr::Type::Param
        && p.text.compare(again.text, Qt::CaseInsensitive) == 0;
}

// A column, or NVL of a column and a literal: cheap to write twice.
bool isPlainColumnValue(const Expr& e)
{
    if (e.type == Expr::Type::Column)
        return !e.outerJoin;
    return e.type == Expr::Type::Call && e.name.size() == 1 && e.name.front().text == QLatin1String("NVL")
        && e.args.size() == 2 && !e.over && e.args[0]->type == Expr::Type::Column && !e.args[0]->outerJoin
        && (e.args[1]->type == Expr::Type::String || e.args[1]->type == Expr::Type::Number);
}

} // namespace

// x = DECODE(:p, k, x, :p) is true where x is not NULL when :p is k, else
// x = :p. Written as that disjunction, the planner drops the branch the
// parameter's value rules out: the switched-off filter costs nothing and is
// not estimated as a rare equality (which made it choose nested loops over
// the whole titles table), and a switched-on one can use an index on x.
std::optional<Value> Emitter::switchedFilter(const Expr& e, Scope& scope)
{
    if (e.op != QLatin1String("=") || !isPlainColumnValue(*e.args[0]) || !isParamSwitch(*e.args[1]))
        return std::nullopt;
    const Expr& decode = *e.args[1];
    Value x = expr(*e.args[0], scope);
    Value same = expr(*decode.args[2], scope);
    if (x.sql != same.sql)
        return std::nullopt;
    Value p = expr(*decode.args[0], scope);
    Value k = expr(*decode.args[1], scope);
    QString off;
    if (k.kind == Kind::Null) {
        off = QStringLiteral("%1 IS NULL").arg(p.sql);
    } else {
        Value pk = p;
        coercePair(*this, pk, k);
        off = QStringLiteral("%1 = %2").arg(pk.sql, k.sql);
    }
    coercePair(*this, x, p);
    return Value{QStringLiteral("((%1 AND %2 IS NOT NULL) OR %2 = %3)").arg(off, x.sql, p.sql), Kind::Number};
}

Value Emitter::comparison(const Expr& e, Scope& scope)
{
    if (std::optional<Value> switched = switchedFilter(e, scope))
        return *switched;
    Value a = expr(*e.args[0], scope);
    Value b = expr(*e.args[1], scope);
    coercePair(*this, a, b);
    const QString op = e.op == QLatin1String("!=") || e.op == QLatin1String("^=") ? QStringLiteral("<>") : e.op;
    if (op == QLatin1String("=")) {
        if (std::optional<QString> key = wholeKeyComparison(a, b))
            return Value{*key, Kind::Number};
        if (std::optional<QString> key = wholeKeyComparison(b, a))
            return Value{*key, Kind::Number};
    }
    return Value{QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), Kind::Number};
}

Value Emitter::arithmetic(const Expr& e, Scope& scope)
{
    Value a = expr(*e.args[0], scope);
    Value b = expr(*e.args[1], scope);
    const QString& op = e.op;
    const bool notNull = a.notNull && b.notNull;
    if (op == QLatin1String("-") && isTextOrUnknown(a.kind) && b.kind == Kind::Date)
        a = coerce(a, Kind::Date);
    if (op == QLatin1String("-") && a.kind == Kind::Date && b.kind == Kind::Date) {
        // Days between two dates, the time of day as the fraction.
        return Value{QStringLiteral("(EXTRACT(EPOCH FROM (%1 - %2)) / 86400)").arg(a.sql, b.sql), Kind::Number, notNull};
    }
    if ((op == QLatin1String("+") || op == QLatin1String("-")) && (a.kind == Kind::Date || (op == QLatin1String("+") && b.kind == Kind::Date))) {
        const Value& date = a.kind == Kind::Date ? a : b;
        const Value days = coerce(a.kind == Kind::Date ? b : a, Kind::Number);
        return Value{QStringLiteral("(%1 %2 CAST(%3 AS double precision) * INTERVAL '1 day')").arg(date.sql, op, days.sql),
                     Kind::Date, notNull};
    }
    a = coerce(a, Kind::Number);
    b = coerce(b, Kind::Number);
    // As numeric, never as whole numbers: 5 / 2 is 2.5 and no product
    // overflows; a zero divisor is refused (ORA-01476).
    return Value{QStringLiteral("(CAST(%1 AS numeric) %2 %3)").arg(a.sql, op, b.sql), Kind::Number, notNull};
}

} // namespace db::postgres::detail
