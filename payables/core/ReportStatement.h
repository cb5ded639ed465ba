#pragma once

// The report statement: its master text, the macros the run replaces and the
// optional sections switched when it opens.

#include "PayablesFilter.h"

#include <QStringList>

#include <utility>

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

// Gives every branch that reads the titles the hint to read them whole, in
// the order of their keys, instead of through the index of their dates.
// Where the period holds most titles, the index visits them (their payments
// and electronic items with them) in the order of their dates, all over the
// file; read whole, each page is read once. The rows are the same either
// way; the server home plans with the bound period and ignores the hint.
void readTitlesWhole(db::Query& query);

// Counts the titles (TITULOS) and those the statement's index would visit
// for a period of issue or due dates (NO_PERIODO): of the permitted
// companies, dated in the period (parameters DATA_INICIAL and DATA_FINAL).
QStringList titlesInPeriodStatement(Periodo periodo);

// The share of the titles in the period from which reading them whole is the
// cheaper walk: about even at a third on the demo databases of 100,000 and
// 1,000,000 titles, a month of their two years far below (bench/README.md).
inline constexpr std::pair<qint64, qint64> kWholeTitlesShare{1, 3};

// Whether `inPeriod` of `titles` reaches that share.
bool readsMostTitles(qint64 titles, qint64 inPeriod);

// The quotations of the indexes in the key lists at one date (parameter
// Data), for the table under the report's totals.
QStringList indexValuesStatement();

// The output columns that name something, in order (the catalogue's names):
// the statement's six unnamed parameter columns left out.
QStringList namedOutputColumns();

} // namespace payables
