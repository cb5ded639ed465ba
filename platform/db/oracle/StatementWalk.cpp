/*
 * Holds the parts of the statement walk that need no emitter: finding an INSERT's target columns
 * and checking its value count against them, and tracing an ORDER BY item back to a column so that
 * GROUP BY keys can follow it.
 */
#include "StatementWalk.h"

namespace db::oracle {

std::vector<Column> insertTargets(const Source& table, const std::vector<ast::Name>& named)
{
    if (named.empty())
        return table.columns;
    std::vector<Column> targets;
    for (const ast::Name& c : named)
        targets.push_back(targetColumn(table, c));
    return targets;
}

const ast::Expr* orderedColumn(const ast::QueryBlock& b, const ast::OrderItem& o)
{
    const ast::Expr& e = *o.expr;
    const ast::Expr* named = nullptr;
    if (e.type == ast::Expr::Type::Number) {
        const qsizetype position = e.text.toLongLong();
        // Positions count from 1: ORDER BY 2 takes items[1], and 0 or a number past the list finds
        // nothing.
        if (position >= 1 && position <= static_cast<qsizetype>(b.items.size()))
            named = b.items[position - 1].expr.get();
    } else if (e.type == ast::Expr::Type::Column && e.name.size() == 1) {
        // An output name first, as Oracle reads a bare name in an ORDER BY.
        for (const ast::SelectItem& item : b.items) {
            const bool sameName = item.alias ? item.alias->text == e.name.front().text
                                             : item.expr && item.expr->type == ast::Expr::Type::Column
                                                   && item.expr->name.back().text == e.name.front().text;
            if (sameName) {
                named = item.expr.get();
                break;
            }
        }
    }
    // A dotted name, or one that is no output name, stands for itself.
    if (!named && e.type == ast::Expr::Type::Column)
        named = &e;
    return named && named->type == ast::Expr::Type::Column ? named : nullptr;
}

void checkValueCount(std::size_t given, std::size_t expected)
{
    // Runs before insertStatement indexes the values by target, so a short list is not read past
    // its end.
    if (given < expected)
        throw notEnoughValues();
    if (given > expected)
        throw tooManyValues();
}

} // namespace db::oracle
