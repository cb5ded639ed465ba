#pragma once

// The rows the report must list for the book, worked out from the report's
// rules on the book's plain values: which titles give a pending row and
// which payments a liquidation row, how rows of one title merge, which row
// carries the title's value and count, and in what order the rows come.
// The amounts of a title at the base date are the database's own
// (VELTA_FIN.PKG_TITULO_PAGAR), read one by one.

#include "PayablesBook.h"

#include "payables/core/PayablesFilter.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Query;
}

namespace book {

// The columns compared, in this order.
QStringList comparedColumns();

// One row as the compared columns' texts: numbers with two decimals, dates
// as dd/MM/yyyy, null as "<null>".
using RowText = QStringList;

// On `home`: the server rounds amounts with more decimals than their
// column to cents on store, the embedded home keeps them.
std::vector<RowText> expectedRows(const payables::PayablesFilter& filter,
                                  testsupport::Home home = testsupport::Home::Embedded);

// The same columns of the rows of an open query.
std::vector<RowText> actualRows(db::Query& query);

} // namespace book
