#pragma once

// The report's rows as CSV: a header line with the column names, then one
// line per row; comma-separated, fields quoted when they hold a comma, a
// quote or a line break (quotes doubled); UTF-8; numbers with a point and no
// grouping; dates as YYYY-MM-DD, with " HH:MM:SS" when they have a time of
// day; null as an empty field. A text that starts with = + - @, a tab or a
// carriage return is written quoted after a single quote ("'=1+2"), so that
// a spreadsheet shows it instead of running it as a formula.

#include <QByteArray>
#include <QStringList>

class QIODevice;

namespace db {
class Query;
class Variant;
}

namespace velta_report {

// One value as a CSV field, quoted where needed.
QByteArray csvField(const db::Variant& value);

// Writes `columns` of every row of the open `query`. Throws db::Error when a
// column is missing, std::runtime_error when the device refuses the data.
void writeCsv(db::Query& query, const QStringList& columns, QIODevice& out);

} // namespace velta_report
