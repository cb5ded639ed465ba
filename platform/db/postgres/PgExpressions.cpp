// The server home's side of the expression walk (oracle/ExpressionWalk.h):
// literals, Oracle's implicit conversions under PostgreSQL's strict typing,
// and the built-in functions, emitted as native PostgreSQL wherever a native
// form exists.

#include "../Error.h"
#include "../oracle/ExpressionWalk.h"
#include "../oracle/Functions.h"
#include "../oracle/Ordering.h"
#include "../oracle/Routines.h"
#include "../oracle/SemanticErrors.h"
#include "../oracle/SqlText.h"
#include "../oracle/StackHeadroom.h"
#include "PgEmitter_p.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace db::postgres::detail {

namespace {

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

// TO_CHAR(n, model) for a model written in the statement with neither D nor
// G: the server's to_char, written inline (a call of the runtime's function
// per row costs several times the formatting itself), its overflow marks
// made Oracle's: the model's width and the sign's place, all '#'.
std::optional<QString> constantModelToChar(const Value& number, const Value& model)
{
    if (!model.literal)
        return std::nullopt;
    QString m = model.literal->toUpper();
    if (m.contains(QLatin1Char('D')) || m.contains(QLatin1Char('G')))
        return std::nullopt;
    if (m.startsWith(QLatin1String("FM")))
        m = m.mid(2);
    const bool signAtEnd = m.endsWith(QLatin1String("MI"));
    const bool placesSign = m.contains(QLatin1Char('S')) || signAtEnd;
    const QString overflow(m.size() - (signAtEnd ? 1 : 0) + (placesSign ? 0 : 1), QLatin1Char('#'));
    return QStringLiteral("regexp_replace(to_char(%1, %2), '^.*#.*$', %3)")
        .arg(number.sql, model.sql, quoteLiteral(overflow));
}

} // namespace

Value Emitter::coerce(Value v, Kind target) const
{
    if (v.kind == Kind::Null && isConcrete(target))
        return Value{QStringLiteral("NULL::") + typeName(target), target};
    const std::optional<Conversion> conversion = implicitConversion(v.kind, target);
    if (!conversion)
        return v;
    static const char* const forms[] = {"velta_ora.to_number(%1)", "velta_ora.to_date(%1)", "velta_ora.num_text(%1)",
                                        "to_char(%1, 'DD/MM/YYYY')"};
    return Value{QString::fromLatin1(forms[static_cast<int>(*conversion)]).arg(v.sql), target, v.notNull};
}

Value Emitter::expr(const Expr& e, Scope& scope)
{
    if (!blockRoutines_.empty()) {
        BlockRoutines& block = *blockRoutines_.back();
        const auto& marked = block.markedConjuncts;
        if (block.scope == &scope && std::find(marked.begin(), marked.end(), &e) != marked.end()) {
            block.inMarkedConjunct = true;
            Value v = walkExpr(*this, e, scope);
            block.inMarkedConjunct = false;
            return v;
        }
    }
    return walkExpr(*this, e, scope);
}

// Literals keep their text for the native forms that need a constant.
Value Emitter::numberLiteral(const QString& text)
{
    // A literal beyond any double is no NUMBER, as on the embedded home
    // (the server's numeric would hold it).
    if (!std::isfinite(text.toDouble()))
        throw Error::oracle(1426, QStringLiteral("estouro numérico"));
    return Value{text, Kind::Number, true, text};
}

Value Emitter::stringLiteral(const QString& text)
{
    return Value{quoteLiteral(text), Kind::Text, true, text};
}

Value Emitter::dateLiteral(const QDate& date)
{
    return Value{QStringLiteral("TIMESTAMP '%1'").arg(date.toString(QStringLiteral("yyyy-MM-dd"))), Kind::Date, true};
}

Value Emitter::negative(const Value& number)
{
    return Value{QStringLiteral("(- %1)").arg(number.sql), Kind::Number, number.notNull};
}

// Oracle skips NULLs and has no empty text: the joined parts, NULL when
// nothing is left. A literal part is never empty.
Value Emitter::concat(const Expr& e, Scope& scope)
{
    QStringList parts;
    bool hasLiteral = false;
    bool notNull = false;
    for (Value p : emitArgs(*this, e, scope)) {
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

// Oracle's LIKE has no escape character unless one is named; PostgreSQL's
// has the backslash.
Value Emitter::like(const Expr& e, Scope& scope)
{
    std::vector<Value> parts = emitArgs(*this, e, scope);
    for (Value& p : parts)
        p = coerce(p, Kind::Text);
    // A named escape is checked with the pattern (once, when both are constants).
    const QString escape = parts.size() > 2 ? parts[2].sql : QStringLiteral("''");
    const QString pattern = parts.size() > 2 ? QStringLiteral("velta_ora.like_pattern(%1, %2)").arg(parts[1].sql, escape)
                                             : parts[1].sql;
    return Value{QStringLiteral("(%1 %2LIKE %3 ESCAPE %4)")
                     .arg(parts[0].sql, e.negated ? QStringLiteral("NOT ") : QString(), pattern, escape),
                 Kind::Number};
}

Value Emitter::columnValue(const ColumnRef& ref)
{
    const QString alias = quoteIdentifier(ref.source().sqlAlias);
    if (ref.target == ColumnRef::Target::RowId)
        return Value{alias + QStringLiteral(".ctid::text"), Kind::Text};
    Value v{alias + QLatin1Char('.') + quoteIdentifier(ref.column->sqlName), ref.column->kind, ref.notNull()};
    v.wholeNumber = ref.column->wholeNumber;
    return v;
}

Value Emitter::pseudoColumn(const Expr& e)
{
    const Name& n = e.name.front();
    if (!n.quoted) {
        if (n.text == QLatin1String("SYSDATE") && !e.outerJoin)
            return Value{QStringLiteral("velta_ora.sysdate()"), Kind::Date, true};
        if (n.text == QLatin1String("USER") && !e.outerJoin)
            return Value{QStringLiteral("velta_ora.session_user()"), Kind::Text, true};
        if (n.text == QLatin1String("ROWNUM"))
            throw Error::oracle(904, QStringLiteral("\"ROWNUM\": pseudocoluna não suportada"));
    }
    throw invalidIdentifier(e.name);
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
    const PgCatalog::Routine r = functionFor(catalog_, n, static_cast<int>(e.args.size()));
    std::vector<Value> values = emitArgs(*this, e, scope);
    for (std::size_t i = 0; i < values.size() && i < r.argKinds.size(); ++i)
        values[i] = coerce(values[i], r.argKinds[i]);
    ++routineCalls_;
    if (r.rowSet)
        return routineValue(QStringLiteral("(SELECT \"ora$r\".v FROM %1 AS \"ora$r\"(v))").arg(callSql(r.sqlName, values)),
                            *r.returnKind, scope);
    return routineValue(callSql(r.sqlName, values), *r.returnKind, scope);
}

// A routine call where its block may compute it once (see BlockRoutines): a
// placeholder, else the call itself.
Value Emitter::routineValue(const QString& callSql, Kind kind, const Scope& scope)
{
    if (blockRoutines_.empty())
        return Value{callSql, kind};
    BlockRoutines& block = *blockRoutines_.back();
    const bool inWhere = scope.conjunct != nullptr;
    if (!block.open || block.scope != &scope || (inWhere ? block.inMarkedConjunct : !block.selectList))
        return Value{callSql, kind};
    // Control characters never appear in an emitted statement.
    const QString placeholder = QStringLiteral("\x01%1\x02").arg(++routinePlaceholders_);
    block.calls.emplace_back(placeholder, callSql);
    block.uses[callSql] += 1;
    return Value{placeholder, kind};
}

Value Emitter::builtin(const Expr& e, Scope& scope)
{
    const QString& name = e.name.front().text;
    const int n = static_cast<int>(e.args.size());
    auto expect = [&](int min, int max) { expectArguments(n, min, max); };

    if (isAggregate(name) || isRanking(name))
        return aggregateCall(*this, e, scope, [](const QString& function) { return function.toLower(); });
    if (e.over)
        throw windowNotAllowed(name);

    if (name == QLatin1String("DECODE"))
        return decodeCall(*this, e, scope);

    std::vector<Value> v = emitArgs(*this, e, scope);
    auto unify = [&](std::vector<Value>& values) {
        // Oracle converts every argument to the type of the first that is
        // not NULL; PostgreSQL would refuse the mix.
        const Kind kind = firstKind(values);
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
    if (name == QLatin1String("NULLIF"))
        return nullifCall(*this, v);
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
            return numberText(v[0], coerce(v[1], Kind::Text));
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
        return numberText(coerce(v[0], Kind::Number), coerce(v[1], Kind::Text));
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
        if (v[0].kind == Kind::Number && n == 1)
            return daysAfter(Value{QStringLiteral("TIMESTAMP '1899-12-30'"), Kind::Date, true}, QStringLiteral("+"), v[0]);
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

    textFunctionCall(*this, e, v);
    const QString& s = v[0].sql;
    auto text = [](const QString& sql) { return Value{QStringLiteral("NULLIF(%1, '')").arg(sql), Kind::Text}; };
    // The server's upper() maps one character to one: 'ß' becomes 'SS' by hand.
    if (name == QLatin1String("UPPER"))
        return Value{QStringLiteral("upper(replace(%1, 'ß', 'SS'))").arg(s), Kind::Text, v[0].notNull};
    if (name == QLatin1String("LOWER"))
        return Value{QStringLiteral("lower(%1)").arg(s), Kind::Text, v[0].notNull};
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
        // No text is longer than the longest VARCHAR2.
        QString sql = QStringLiteral("%1(%2, least(CAST(%3 AS integer), 4000)").arg(name.toLower(), s, width.sql);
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

// A date moved by a number of days, refused past the dates a DATE holds.
Value Emitter::daysAfter(const Value& date, const QString& op, const Value& days)
{
    return Value{QStringLiteral("velta_ora.date_in_range(%1 %2 CAST(%3 AS double precision) * INTERVAL '1 day')")
                     .arg(date.sql, op, days.sql),
                 Kind::Date, date.notNull && days.notNull};
}

// TO_CHAR(number, model), the model checked by the server (once, for a
// constant). A constant model without '$' is written inline where the
// server's own formatting says the same, else takes the shorter function.
Value Emitter::numberText(const Value& number, const Value& model)
{
    const bool plain = model.literal && !model.literal->contains(QLatin1Char('$'));
    const Value checked{QStringLiteral("velta_ora.number_model(%1)").arg(model.sql), Kind::Text, model.notNull, model.literal};
    if (plain) {
        if (const std::optional<QString> inlined = constantModelToChar(number, checked))
            return Value{*inlined, Kind::Text};
    }
    return Value{QStringLiteral("%1(%2, %3)")
                     .arg(plain ? QStringLiteral("velta_ora.to_char_num") : QStringLiteral("velta_ora.to_char_model"),
                          number.sql, checked.sql),
                 Kind::Text};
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
        Value result = daysAfter(date, op, coerce(a.kind == Kind::Date ? b : a, Kind::Number));
        result.notNull = notNull;
        return result;
    }
    a = coerce(a, Kind::Number);
    b = coerce(b, Kind::Number);
    // As numeric, never as whole numbers: 5 / 2 is 2.5 and no product
    // overflows; a zero divisor is refused (ORA-01476).
    return Value{QStringLiteral("(CAST(%1 AS numeric) %2 %3)").arg(a.sql, op, b.sql), Kind::Number, notNull};
}

} // namespace db::postgres::detail
