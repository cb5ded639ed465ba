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

void checkValueCount(std::size_t given, std::size_t expected)
{
    if (given < expected)
        throw notEnoughValues();
    if (given > expected)
        throw tooManyValues();
}

} // namespace db::oracle
