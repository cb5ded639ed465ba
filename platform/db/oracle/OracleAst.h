#pragma once

// The syntax tree of the Oracle statements the driver understands: queries
// (with set operators, inline views, sub-queries and analytic functions),
// INSERT / UPDATE / DELETE, procedure calls inside anonymous blocks and
// SET ROLE. The parser builds it; each home's emitter walks it.

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace db::oracle::ast {

// One part of a dotted name. Unquoted parts are kept upper case, quoted ones
// as written.
struct Name {
    QString text;
    bool quoted = false;
};
using DottedName = std::vector<Name>;

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class NullsOrder { Default, First, Last };

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    NullsOrder nulls = NullsOrder::Default;
};

struct WindowSpec {
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
};

struct Expr {
    enum class Type {
        Number,       // text: the literal
        String,       // text: the value (never empty: '' is Null)
        Null,
        DateLiteral,  // DATE 'yyyy-mm-dd'; text: the literal's value
        Param,        // text: the name as written
        Column,       // name; outerJoin when followed by (+)
        Call,         // name(args); also a dotted name without parentheses
        Unary,        // op: "-", "+", "NOT"; args[0]
        Binary,       // op: "AND", "OR", "=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/"; args[0], args[1]
        Concat,       // a || b || ...; args
        Case,         // args: operand or null, then when/then pairs, then else or null
        Between,      // args: subject, low, high; negated
        InList,       // args: subject, items...; negated
        InQuery,      // args[0] IN (query); negated
        Exists,       // EXISTS (query); negated
        IsNull,       // args[0] IS [NOT] NULL; negated
        Like,         // args: subject, pattern, [escape]; negated
        Subquery,     // (query) as a value
    };

    Type type = Type::Null;
    QString text;
    QString op;
    DottedName name;
    std::vector<ExprPtr> args;
    std::unique_ptr<Query> query;
    std::unique_ptr<WindowSpec> over;   // analytic call: f(...) OVER (...)
    bool negated = false;
    bool outerJoin = false;
    bool hasParens = false;   // Call written with an argument list
    bool distinct = false;    // COUNT(DISTINCT x)
    bool starArg = false;     // COUNT(*)
    qsizetype begin = 0;      // source text [begin, end), for column names
    qsizetype end = 0;
};

struct SelectItem {
    ExprPtr expr;                 // null for * and T.*
    std::optional<DottedName> star;   // set for * (empty qualifier) and T.*
    std::optional<Name> alias;
};

struct FromItem {
    DottedName table;                 // schema.table or table
    std::unique_ptr<Query> query;     // inline view
    std::optional<Name> alias;
};

struct QueryBlock {
    bool distinct = false;
    // Tables the block's hint asks to read whole, FULL(name): by alias, or by
    // the table's name when it has none.
    std::vector<Name> fullScans;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct Query {
    std::vector<QueryBlock> blocks;
    std::vector<QString> setOps;      // between blocks: "UNION ALL", "UNION", "MINUS", "INTERSECT"
    std::vector<OrderItem> orderBy;
};

struct TableRef {
    DottedName table;
    std::optional<Name> alias;
};

struct InsertStmt {
    TableRef target;
    std::vector<Name> columns;        // empty: every column of the table
    std::vector<ExprPtr> values;
    std::unique_ptr<Query> query;     // INSERT ... SELECT
};

struct UpdateStmt {
    TableRef target;
    std::vector<std::pair<Name, ExprPtr>> assignments;
    ExprPtr where;
};

struct DeleteStmt {
    TableRef target;
    ExprPtr where;
};

// A procedure call, a step of an anonymous block.
struct CallStmt {
    DottedName name;
    std::vector<ExprPtr> args;
};

struct SetRoleStmt {
    QString role;       // upper case unless quoted
    QString password;   // as written
};

struct Statement {
    std::variant<Query, InsertStmt, UpdateStmt, DeleteStmt, CallStmt, SetRoleStmt> body;
    std::vector<QString> paramNames;   // upper case, in order of first appearance
};

// What one text holds: a single statement or the steps of a block, in order.
struct Script {
    std::vector<Statement> statements;
};

} // namespace db::oracle::ast
