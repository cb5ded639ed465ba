#pragma once

#include "DeflatedFile.h"

#include <memory>
#include <string>
#include <string_view>

namespace xlsx {

// The rows of one sheet (its <sheetData> content) as XML, deflated as they
// come: the workbook then only places them in its package. Rows come in
// order and a row's cells by column; cells are written as the workbook
// library writes a constant-memory sheet (inline texts, no row spans).
//
// A cell the sheet cannot hold is refused by its library error code (as the
// library itself would answer); I/O failures throw std::system_error.
class StreamedSheetData {
public:
    explicit StreamedSheetData(int level);

    int number(int row, int column, double value, int style);
    int text(int row, int column, std::string_view utf8, int style);
    // A cell the sheet covers besides its cells (the filter's last one),
    // as the library counts it: refused above the current row.
    int extendDimension(int row, int column);

    bool hasCells() const { return hasCells_; }

    // Ends the last row and the deflated data.
    void finish();

    // "A1:K100001", "B2", or "A1" for a sheet with nothing in it.
    std::string dimension() const;
    const DeflatedFile& deflated() const { return deflated_; }

private:
    int startCell(int row, int column);
    void cover(int row, int column);
    void flushIfFull();

    DeflatedFile deflated_;
    std::string xml_;
    int row_ = -1;    // the open row
    int column_ = -1; // its last cell
    bool hasCells_ = false;
    int firstRow_ = -1, lastRow_ = -1, firstColumn_ = -1, lastColumn_ = -1;
};

} // namespace xlsx
