#pragma once

// The group totals and the grand total of the payables report, as its two
// layouts print them, worked out from the report's rows without a layout:
// the same groups (the layouts' own table, ReportGroups.h: supplier, with
// the ledger account around it; or due date), the same sums (the
// catalogue's totals) added the engine's way (report::DecimalSum), a null
// adding nothing. A title's value and count sit on one row of the title
// only, so each title adds them once.

#include "PayablesFilter.h"
#include "ReportColumns.h"
#include "ReportGroups.h"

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
    using Level = GroupLevel;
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
// layout whose groups (totalledGroups) break the rows; a group that layout
// does not print in that mode breaks unseen.
std::vector<GroupTotals> computeTotals(db::Query& rows, Quebra quebra);

} // namespace payables
