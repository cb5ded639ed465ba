/*
 * Reads the report's rows once, front to back, keeping a stack of open groups, outermost first,
 * with the grand total beside it. When a break value changes, that group and those inside it are
 * closed, and the current row opens their successors before its figures are added. The sums build
 * up in DecimalSum accumulators and become doubles only when a group is finished.
 */
#include "ReportTotals.h"

#include "platform/db/Query.h"
#include "platform/report/DecimalSum.h"

namespace payables {

namespace {

struct OpenGroup {
    GroupTotals totals;
    // The sums of the layouts' totals rows, so that both agree to the digit.
    std::array<report::DecimalSum, kTotalCount> sums;
    db::Variant breakValue;
};

// Works on a copy of the group's totals, whose figures are still zero until the sums are converted
// here.
GroupTotals finished(const OpenGroup& group)
{
    GroupTotals out = group.totals;
    for (int t = 0; t < kTotalCount; ++t)
        out.totals[static_cast<size_t>(t)] = group.sums[static_cast<size_t>(t)].toDouble();
    return out;
}

} // namespace

const std::array<TotalColumn, kTotalCount>& totalColumns()
{
    static const std::array<TotalColumn, kTotalCount> columns = [] {
        std::array<TotalColumn, kTotalCount> out{};
        for (int t = 0; t < kTotalCount; ++t)
            out[static_cast<size_t>(t)] = {kTotals[static_cast<size_t>(t)]->name, kTotals[static_cast<size_t>(t)]->caption};
        return out;
    }();
    return columns;
}

std::vector<GroupTotals> computeTotals(db::Query& rows, Quebra quebra)
{
    const std::span<const TotalledGroup> levels = totalledGroups(quebra);
    std::vector<int> breakFields;
    for (const TotalledGroup& l : levels)
        breakFields.push_back(rows.fieldByName(QLatin1String(l.breakField)).index());
    std::array<int, kTotalCount> summed{};
    for (int t = 0; t < kTotalCount; ++t)
        summed[static_cast<size_t>(t)] =
            rows.fieldByName(QLatin1String(totalColumns()[static_cast<size_t>(t)].column)).index();

    std::vector<GroupTotals> out;
    std::vector<OpenGroup> open; // outermost first; as deep as `levels` once a row was read
    OpenGroup grand;
    grand.totals.level = GroupTotals::Level::Geral;

    // Closes the groups from `depth` inwards, innermost first, as footers print.
    const auto closeFrom = [&](size_t depth) {
        while (open.size() > depth) {
            // The stack position is also the index into `levels`, so it has to be read before the
            // pop.
            if (levels[open.size() - 1].printedIn(quebra))
                out.push_back(finished(open.back()));
            open.pop_back();
        }
    };

    for (rows.first(); !rows.eof(); rows.next()) {
        const int row = rows.recNo();
        size_t depth = 0;
        // Compares from the outside in and stops at the first difference, so an outer break also
        // closes inner groups whose own value is unchanged: account A with supplier X followed by
        // account B with supplier X gives depth 0 and two new groups.
        while (depth < open.size() && open[depth].breakValue == rows.value(row, breakFields[depth]))
            ++depth;
        closeFrom(depth);
        while (open.size() < levels.size()) {
            // A group names itself and the groups around it by their break values.
            OpenGroup group;
            group.totals.level = levels[open.size()].level;
            group.breakValue = rows.value(row, breakFields[open.size()]);
            for (size_t l = 0; l <= open.size(); ++l) {
                const db::Variant& v = rows.value(row, breakFields[l]);
                switch (levels[l].level) {
                case GroupLevel::Conta: group.totals.conta = v.toString(); break;
                case GroupLevel::Fornecedor: group.totals.fornecedor = v.toString(); break;
                case GroupLevel::Vencimento:
                    // Rows without a due date still form a group; its `vencimento` just stays
                    // unset.
                    if (!v.isEmptyOrNull())
                        group.totals.vencimento = v.toDateTime();
                    break;
                case GroupLevel::Geral: break;
                }
            }
            open.push_back(std::move(group));
        }
        const auto add = [&](OpenGroup& g) {
            ++g.totals.rows;
            for (int t = 0; t < kTotalCount; ++t) {
                const db::Variant& v = rows.value(row, summed[static_cast<size_t>(t)]);
                if (!v.isEmptyOrNull())
                    g.sums[static_cast<size_t>(t)].add(QVariant(v.toDouble()));
            }
        };
        for (OpenGroup& g : open)
            add(g);
        add(grand);
    }
    // The last groups have no following row to close them. With no rows at all nothing is open
    // here, and the result is the grand total alone, at zero.
    closeFrom(0);
    out.push_back(finished(grand));
    return out;
}

} // namespace payables
