#pragma once

// What a query block can see while it is emitted: its row sources and their
// columns, the blocks around it, and how Oracle resolves a name among them.
// Both homes' emitters walk the same scopes; only the SQL they write differs.

#include "Kind.h"
#include "OracleAst.h"

#include <QString>

#include <optional>
#include <vector>

namespace db::oracle {

// A column of a row source or of a query's result.
struct Column {
    QString name;      // the Oracle name (upper case unless quoted)
    QString sqlName;   // the name the emitted SQL uses for it, unquoted
    Kind kind = Kind::Unknown;
    // Never NULL, as far as the translation can tell (a NOT NULL column of a
    // table that is not outer-joined, a literal, ...): such a value sorts the
    // same with either NULLS clause.
    bool notNull = false;
    // Upper-case name of the parameter when the column is a bare parameter,
    // whose kind only its binding tells (carried through inline views).
    QString param = {};
    // Held as a whole-number type by the home (bigint on the server): an
    // equality with a number parameter can then keep the column's index.
    bool wholeNumber = false;
};

// A row source of a query block (table, private table, DUAL or inline view).
struct Source {
    QString exposed;                   // name that qualifies its columns; empty for an unnamed view
    QString sqlAlias;                  // alias written into the SQL text
    QString sqlText;                   // the FROM item without its alias
    std::vector<Column> columns;
    bool isTable = false;              // has a row id
    bool outerJoined = false;          // a row of NULLs where nothing matches
    QString access;                    // written after the alias: how the home reads the table, if it says
};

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
    std::vector<Column> columns;
};

// While it lives, what is emitted is an operand of OR (or the subject or
// list of IN) inside the WHERE conjunct being emitted: a (+) marker there
// cannot become a join condition (ORA-01719).
class OperandOf {
public:
    enum class Operator { Or, In };
    OperandOf(const Scope& scope, Operator op, bool applies = true);
    ~OperandOf();
    OperandOf(const OperandOf&) = delete;
    OperandOf& operator=(const OperandOf&) = delete;

private:
    int* depth_ = nullptr;
};

// The scope of a query block under `parent` (none for a statement's own).
Scope blockScope(const Scope* parent);

// A table's source as a FROM item or DML target names it: exposed (and
// written) under its alias, else its own name.
Source namedSource(const ast::DottedName& table, const std::optional<ast::Name>& alias);

// The column of that name (case-insensitive), or null.
const Column* findColumn(const std::vector<Column>& columns, const QString& name);

// DUAL (or SYS.DUAL): the one-row table of one column, DUMMY.
bool isDual(const ast::DottedName& table);

// Where a column reference of an expression points.
struct ColumnRef {
    enum class Target {
        Column,       // a column of a source in this block or one around it
        RowId,        // the row id of a table
        Unresolved,   // a single name that no source has (a pseudo-column, or an error)
        NotAColumn,   // a dotted name no source qualifies: a function called without parentheses
    };
    Target target = Target::Unresolved;
    const Scope* owner = nullptr;
    int index = -1;
    const Column* column = nullptr;

    const Source& source() const { return owner->sources[index]; }
    // The column can be NULL when its table is outer-joined.
    bool notNull() const { return column->notNull && !source().outerJoined; }
};

// Resolves the name of a Column expression as Oracle does: innermost block
// first, ORA-00918 when two sources of one block have it, ORA-00904 for a
// qualified name its source lacks. A resolved reference is recorded in the
// WHERE conjunct being emitted, its (+) marker checked (ORA-30563, ORA-01719).
ColumnRef resolveColumn(const ast::Expr& e, const Scope& scope);

// The sources a star of the select list expands to: all of them, or the one
// its qualifier names (ORA-00904 when none does).
std::vector<const Source*> starSources(const ast::DottedName& qualifier, const Scope& scope);

// The column of a DML statement's target table (ORA-00904 when it has none).
const Column& targetColumn(const Source& table, const ast::Name& column);
// The target table with its alias, as UPDATE and DELETE name it.
QString targetText(const Source& table);

// Checks a later branch of a compound query against the first (ORA-01789)
// and merges it in: a branch's NULL (or parameter) takes the kind of a later
// branch, and a column is never NULL only when it is not in any branch.
void mergeBranch(std::vector<Column>& merged, const std::vector<Column>& branch);
// The SQL keyword of a set operator (MINUS is EXCEPT).
QString setOperatorText(const QString& op);

} // namespace db::oracle
