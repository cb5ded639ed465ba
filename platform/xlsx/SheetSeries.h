#pragma once

#include "Workbook.h"

#include <QString>

#include <functional>
#include <vector>

namespace xlsx {

// The most rows one sheet holds, its header included.
inline constexpr int kMaxSheetRows = 1048576;

// One table over as many sheets as it needs. A sheet holds at most
// `rowsPerSheet` rows, so the rows after that continue on "<name> (2)",
// "<name> (3)", ..., each beginning with the same header row; finish()
// freezes every sheet under its header and filters the rows it holds.
// Data rows come in order; the sheets are streamed (Workbook::addStreamedSheet).
class SheetSeries {
public:
    using HeaderWriter = std::function<void(Sheet&)>;

    SheetSeries(Workbook& book, QString name, int columnCount, HeaderWriter header,
                int rowsPerSheet = kMaxSheetRows);

    struct Place {
        Sheet& sheet;
        int row;
    };
    // Where the next data row goes; starts a sheet when the current one is full.
    Place next();

    void finish();

    // The sheets made so far, in order; the first one always exists.
    std::vector<Sheet*> sheets() const;

private:
    struct Part {
        Sheet* sheet;
        int dataRows;
    };
    void startSheet();

    Workbook& book_;
    QString name_;
    int columnCount_;
    HeaderWriter header_;
    int dataRowsPerSheet_;
    std::vector<Part> parts_;
};

} // namespace xlsx
