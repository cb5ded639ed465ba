#pragma once

// The rows of a query as spreadsheet cells, by the two rules of the print
// window's exports. Both walk the query from its first row to its end and
// leave it after its last row.

#include <functional>

namespace db {
class Query;
}
namespace xlsx {
class Sheet;
class Workbook;
}

namespace print {

// Header of display names in row 0, one row per record below. Cells typed by
// the field: floats as numbers, 32-bit integers as whole numbers, dates as
// date cells; currency, integers of other sizes, texts and anything else as
// the field's display text (its display format applied). A null is an empty
// cell. Cells are written row by row, left to right, so the workbook may
// stream its rows to disk (constant memory).
//
// `written` (when given) is told after each record how many are written;
// when it answers false the writing stops there and the function returns
// false, with the query on the last record written.
using RecordsWritten = std::function<bool(int records)>;
bool writeTypedRows(db::Query& query, xlsx::Workbook& book, xlsx::Sheet& sheet,
                    const RecordsWritten& written = {});

// The first `columns` fields, typed from their plain text: a text that reads
// as a number becomes a number, one that reads as a date (and nothing more)
// a date cell, anything else stays text. The header of display names is
// written with the first record, so no rows means no header. Column widths
// start at the spreadsheet's default and only grow: to a display name's
// length + 3, to a value's length + 10.
void writeGuessedRows(db::Query& query, int columns, xlsx::Workbook& book, xlsx::Sheet& sheet);

} // namespace print
