#pragma once

// The group totals and the grand total of the payables report, as its two
// layouts print them, worked out from the report's rows without a layout:
// the same groups (supplier, with the ledger account around it; or due
// date), the same sums (the catalogue's totals) added the engine's way
// (report::DecimalSum), a null adding nothing. A title's value and count
// sit on one row of the title only, so each title adds them once.

#include "PayablesFilter.h"
#include "ReportColumns.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace db {
class Query;
}

namespace payables {

// The summed columns of the catalogue in the order of the totals, with their
// captions.
struct TotalColumn {
    const char* column;
    const char* caption;
};
const std::array<TotalColumn, kTotalCount>& totalColumns();

struct GroupTotals {
    enum class Level { Conta, Fornecedor, Vencimento, Geral };
    Level level = Level::Geral;
    // The break values of the group and of the groups around it; empty or
    // none where they do not apply.
    QString conta;                   // CONTA_FORNECEDOR
    QString fornecedor;              // FAVORECIDOS
    std::optional<double> vencimento; // DATA_VENCIMENTO, days
    int rows = 0;
    std::array<double, kTotalCount> totals{};
};

// Walks `rows` (the report's query, open, in its order) from its first row
// and returns the group totals in the order the footers print (inner groups
// before the group around them), the grand total last. `quebra` chooses the
// groups as the layouts do: supplier groups, inside ledger-account groups
// that print in ContaFornecedor only but break the supplier groups in
// Fornecedor too; due-date groups for Data.
std::vector<GroupTotals> computeTotals(db::Query& rows, Quebra quebra);

} // namespace payables
