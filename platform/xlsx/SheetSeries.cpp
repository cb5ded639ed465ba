/*
 * Hands out row positions one after another, opening a further sheet with the same header whenever
 * the last is full. The count kept for each sheet gives both the next row and, in finish(), the
 * extent of its filter.
 */
#include "SheetSeries.h"

#include <stdexcept>

namespace xlsx {

SheetSeries::SheetSeries(Workbook& book, QString name, int columnCount, HeaderWriter header, int rowsPerSheet)
    : book_(book), name_(std::move(name)), columnCount_(columnCount), header_(std::move(header)),
      dataRowsPerSheet_(rowsPerSheet - 1)
{
    if (dataRowsPerSheet_ < 1 || rowsPerSheet > kMaxSheetRows)
        throw std::invalid_argument("a sheet holds a header and at least one row, and at most the format's limit");
    startSheet();
}

void SheetSeries::startSheet()
{
    const int number = static_cast<int>(parts_.size()) + 1;
    // With the name "Dados", the sheets are "Dados", "Dados (2)" and so on.
    const QString name = number == 1 ? name_ : QStringLiteral("%1 (%2)").arg(name_).arg(number);
    Sheet& sheet = book_.addStreamedSheet(name);
    header_(sheet);
    parts_.push_back({&sheet, 0});
}

SheetSeries::Place SheetSeries::next()
{
    if (parts_.back().dataRows == dataRowsPerSheet_)
        startSheet();
    Part& part = parts_.back();
    // The header is row 0, so the count after adding this row is also its 0-based index: the first
    // data row goes to 1.
    return {*part.sheet, ++part.dataRows};
}

void SheetSeries::finish()
{
    for (const Part& part : parts_) {
        part.sheet->freezeRows(1);
        part.sheet->autoFilter(0, 0, part.dataRows, columnCount_ - 1);
    }
}

std::vector<Sheet*> SheetSeries::sheets() const
{
    std::vector<Sheet*> all;
    for (const Part& part : parts_)
        all.push_back(part.sheet);
    return all;
}

} // namespace xlsx
