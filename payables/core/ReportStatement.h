#pragma once

// The report statement: its master text, the macros the run replaces and the
// optional sections switched when it opens.

#include "PayablesFilter.h"

#include <QStringList>

namespace db {
class Query;
}

namespace payables {

// The master text, line by line. Every optional section is on except
// FAVORECIDO2.
const QStringList& masterStatement();

// The grouping columns that replace "%QUEBRA%".
QString groupingColumns(Quebra quebra);

// What replaces the marker "/*FILTROPAGFOR*/"; empty when the marker stays.
QString pagForFilter(PagFor pagFor);

// Puts the master text into `query` and replaces its two macros.
void prepareStatement(db::Query& query, Quebra quebra, PagFor pagFor);

// Switches the optional sections of the working text for `filter`; the run
// does it last, just before it opens the working query.
void switchSections(db::Query& query, const PayablesFilter& filter);

// The quotations of the indexes in the key lists at one date (parameter
// Data), for the table under the report's totals.
QStringList indexValuesStatement();

// The output columns that name something, in order (the catalogue's names):
// the statement's six unnamed parameter columns left out.
QStringList namedOutputColumns();

} // namespace payables
