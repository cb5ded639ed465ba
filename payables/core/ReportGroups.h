#pragma once

// The groups whose totals the report prints, one table for the printed
// layouts (their groups and totals rows are built from it) and for the
// totals worked out without a layout (the workbook's "Totais" sheet), so
// that both break where the other does. Each layout's totalled groups,
// outermost first, with the column they break on; the sums are the column
// catalogue's totals (ReportColumns.h).

#include "PayablesFilter.h"

#include <span>
#include <stdexcept>

namespace payables {

enum class GroupLevel { Conta, Fornecedor, Vencimento, Geral };

struct TotalledGroup {
    GroupLevel level;
    const char* breakField;  // as the statement names it
    // The account level prints only in the "Conta e Fonecedor" mode; in the
    // supplier mode it still breaks the groups inside it, unseen.
    bool accountModeOnly;

    constexpr bool printedIn(Quebra quebra) const { return !accountModeOnly || quebra == Quebra::ContaFornecedor; }
};

// ppRelatorioFornecedor's groups (the supplier and the account modes).
inline constexpr TotalledGroup kSupplierGroups[] = {
    {GroupLevel::Conta, "CONTA_FORNECEDOR", true},
    {GroupLevel::Fornecedor, "FAVORECIDOS", false},
};
// ppRelatorioData's groups.
inline constexpr TotalledGroup kDueDateGroups[] = {
    {GroupLevel::Vencimento, "DATA_VENCIMENTO", false},
};

// The totalled groups of the layout that prints `quebra`, outermost first.
constexpr std::span<const TotalledGroup> totalledGroups(Quebra quebra)
{
    if (quebra == Quebra::Data)
        return kDueDateGroups;
    return kSupplierGroups;
}

// The group of `level` as its layout has it; the grand total is no group.
constexpr const TotalledGroup& totalledGroup(GroupLevel level)
{
    for (const std::span<const TotalledGroup> groups : {totalledGroups(Quebra::Fornecedor), totalledGroups(Quebra::Data)})
        for (const TotalledGroup& g : groups)
            if (g.level == level)
                return g;
    throw std::logic_error("the grand total is no group");
}

} // namespace payables
