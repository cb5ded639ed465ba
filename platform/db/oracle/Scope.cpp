/*
 * Works out which row source and column a name in an expression means, and notes for each WHERE
 * conjunct what it references and marks with (+). resolveColumn walks from the innermost Scope
 * outwards through parent; a name found in a source then passes through record, which writes into
 * the owning block's ConjunctUse. OperandOf raises the depth counters there, so it must be alive
 * while its operand is resolved. Results point into Scope::sources, so those vectors must stay
 * unchanged while a ColumnRef is in use.
 */
#include "Scope.h"

#include "SemanticErrors.h"
#include "SqlText.h"

#include <algorithm>

namespace db::oracle {

using namespace ast;

namespace {

void addOnce(std::vector<int>& v, int x)
{
    if (std::find(v.begin(), v.end(), x) == v.end())
        v.push_back(x);
}

// The reference is the WHERE conjunct's own (its block's sources); a (+)
// marker may stand only on a column of the conjunct's own block, outside OR
// and IN.
void record(const ColumnRef& ref, const Expr& e, const Scope& scope)
{
    // The owner's conjunct is used, not the current scope's: a sub-query that names a column of an
    // outer block counts as a use by the outer conjunct it stands in.
    if (ref.owner->conjunct)
        addOnce(ref.owner->conjunct->referenced, ref.index);
    if (!e.outerJoin)
        return;
    if (!scope.conjunct || ref.owner != &scope)
        throw outerJoinNotAllowed();
    if (scope.conjunct->orDepth > 0 || scope.conjunct->inDepth > 0)
        throw outerJoinInOrOrIn();
    addOnce(scope.conjunct->marked, ref.index);
}

ColumnRef notAColumn(const Expr& e)
{
    if (e.outerJoin)
        throw outerJoinNotAllowed();
    return ColumnRef{ColumnRef::Target::NotAColumn};
}

} // namespace

OperandOf::OperandOf(const Scope& scope, Operator op, bool applies)
{
    // depth_ remembers which counter was raised, so that the destructor lowers the same one, also
    // when an exception unwinds. Being a count and not a flag, it lets guards nest: two raise it
    // to 2, and the end of the inner one leaves 1, which still refuses a marker.
    if (applies && scope.conjunct)
        depth_ = op == Operator::Or ? &scope.conjunct->orDepth : &scope.conjunct->inDepth;
    if (depth_)
        ++*depth_;
}

OperandOf::~OperandOf()
{
    if (depth_)
        --*depth_;
}

Scope blockScope(const Scope* parent)
{
    Scope scope;
    scope.parent = parent;
    scope.level = parent ? parent->level + 1 : 0;
    return scope;
}

Source namedSource(const DottedName& table, const std::optional<Name>& alias)
{
    Source s;
    s.exposed = alias ? alias->text : table.back().text;
    s.sqlAlias = s.exposed;
    return s;
}

const Column* findColumn(const std::vector<Column>& columns, const QString& name)
{
    for (const Column& c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

bool isDual(const DottedName& table)
{
    return (table.size() == 1 && table[0].text == QLatin1String("DUAL") && !table[0].quoted)
        || (table.size() == 2 && table[0].text == QLatin1String("SYS") && table[1].text == QLatin1String("DUAL"));
}

ColumnRef resolveColumn(const Expr& e, const Scope& scope)
{
    const DottedName& n = e.name;
    ColumnRef ref;
    if (n.size() == 1) {
        const QString& name = n.front().text;
        // A hit ends the walk after its block, so an inner column hides an outer one of the same
        // name without being ambiguous.
        for (const Scope* s = &scope; s && !ref.owner; s = s->parent) {
            for (int i = 0; i < static_cast<int>(s->sources.size()); ++i) {
                for (const Column& c : s->sources[i].columns) {
                    if (c.name.compare(name, Qt::CaseInsensitive) != 0)
                        continue;
                    if (ref.owner)
                        throw ambiguousColumn();
                    ref = ColumnRef{ColumnRef::Target::Column, s, i, &c};
                    // Leaves this source's columns only; the next sources of the block are still
                    // scanned, since a second hit there must raise ORA-00918.
                    break;
                }
            }
        }
        // Reached when no real column bears the name. A bare ROWID needs a block with exactly one
        // source, a table; with two sources it would not be clear whose row is meant, and the name
        // stays Unresolved.
        if (!ref.owner && !n.front().quoted && name == QLatin1String("ROWID") && scope.sources.size() == 1
            && scope.sources.front().isTable)
            ref = ColumnRef{ColumnRef::Target::RowId, &scope, 0};
        if (!ref.owner)
            return ColumnRef{ColumnRef::Target::Unresolved};
    } else if (n.size() == 2) {
        const QString& qualifier = n.front().text;
        for (const Scope* s = &scope; s && !ref.owner; s = s->parent) {
            for (int i = 0; i < static_cast<int>(s->sources.size()) && !ref.owner; ++i) {
                const Source& src = s->sources[i];
                if (src.exposed.isEmpty() || src.exposed.compare(qualifier, Qt::CaseInsensitive) != 0)
                    continue;
                ref.owner = s;
                ref.index = i;
            }
        }
        if (!ref.owner)
            return notAColumn(e);   // OWNER.FUNCTION without parentheses
        const Source& src = ref.source();
        // The qualifier has settled the source by now: a column it lacks is an error, not a reason
        // to look in outer blocks.
        ref.column = findColumn(src.columns, n.back().text);
        if (ref.column)
            ref.target = ColumnRef::Target::Column;
        else if (n.back().text == QLatin1String("ROWID") && !n.back().quoted && src.isTable)
            ref.target = ColumnRef::Target::RowId;
        else
            throw invalidIdentifier(n);
    } else {
        return notAColumn(e);
    }
    record(ref, e, scope);
    return ref;
}

std::vector<const Source*> starSources(const DottedName& qualifier, const Scope& scope)
{
    std::vector<const Source*> out;
    if (qualifier.empty()) {
        for (const Source& s : scope.sources)
            out.push_back(&s);
        return out;
    }
    // Just the last part counts, so HR.EMP.* finds a source exposed as EMP. Enclosing blocks are
    // not searched.
    const QString& name = qualifier.back().text;
    auto it = std::find_if(scope.sources.begin(), scope.sources.end(), [&](const Source& s) {
        return !s.exposed.isEmpty() && s.exposed.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == scope.sources.end())
        throw invalidIdentifier(quoteIdentifier(dottedText(qualifier, QStringLiteral("\".\""))));
    out.push_back(&*it);
    return out;
}

const Column& targetColumn(const Source& table, const Name& column)
{
    const Column* c = findColumn(table.columns, column.text);
    if (!c)
        throw invalidIdentifier(quoteIdentifier(column.text));
    return *c;
}

QString targetText(const Source& table)
{
    QString text = table.sqlText + QStringLiteral(" AS ") + quoteIdentifier(table.sqlAlias);
    if (!table.access.isEmpty())
        text += QLatin1Char(' ') + table.access;
    return text;
}

void mergeBranch(std::vector<Column>& merged, const std::vector<Column>& branch)
{
    if (branch.size() != merged.size())
        throw branchColumnCountDiffers();
    for (std::size_t j = 0; j < branch.size(); ++j) {
        merged[j].notNull = merged[j].notNull && branch[j].notNull;
        Kind& kind = merged[j].kind;
        // A concrete kind stays. Otherwise a concrete branch kind replaces it, and Null gives way
        // even to a kind that is not concrete; two Nulls leave Null.
        if (!isConcrete(kind) && (isConcrete(branch[j].kind) || kind == Kind::Null))
            kind = branch[j].kind == Kind::Null ? kind : branch[j].kind;
    }
}

QString setOperatorText(const QString& op)
{
    return op == QLatin1String("MINUS") ? QStringLiteral("EXCEPT") : op;
}

} // namespace db::oracle
