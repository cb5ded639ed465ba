#pragma once

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace files {
class OutputFile;
}

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace xlsx {

// A failure to build or save a workbook; the message names the file and the
// writer's reason.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A cell style made by the workbook (a number format, bold); owned by it.
using CellFormat = lxw_format;

class StreamedSheetData;

// One sheet of a Workbook. Rows and columns are 0-based.
class Sheet {
public:
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    void writeText(int row, int column, const QString& text, CellFormat* format = nullptr);
    // A text already in UTF-8, ended by a NUL; an empty one writes no cell.
    void writeUtf8Text(int row, int column, const char* utf8, CellFormat* format = nullptr);
    void writeNumber(int row, int column, double value, CellFormat* format = nullptr);
    // Width in characters of the default font, as the spreadsheet counts it.
    void setColumnWidth(int column, double width);
    void freezeRows(int rows);
    void autoFilter(int firstRow, int firstColumn, int lastRow, int lastColumn);

private:
    friend class Workbook;
    Sheet(lxw_worksheet* sheet, const QString& fileName, std::unique_ptr<StreamedSheetData> rows);
    void check(int error, int row, int column) const;
    // Runs one write on the streamed rows; their I/O failure becomes an Error.
    template <class Write>
    void writeStreamed(int row, int column, const Write& write);

    lxw_worksheet* sheet_;
    QString fileName_;
    std::unique_ptr<StreamedSheetData> rows_; // the cells, when the sheet's rows are streamed
};

// An xlsx file being written, by the rule of files::OutputFile: nothing
// appears at `fileName` until commit(); a workbook destroyed without a
// successful commit leaves no trace, and an earlier file at that path stays
// as it was.
class Workbook {
public:
    struct Options {
        // Rows are flushed to disk as they are finished instead of being
        // kept in memory; each sheet must then be written row by row, in
        // order, and texts are stored in their cells.
        bool constantMemory = false;
    };

    // Throws files::WriteError when the target may not be written.
    explicit Workbook(std::unique_ptr<files::OutputFile> output, Options options);
    explicit Workbook(const QString& fileName, Options options);
    explicit Workbook(const QString& fileName) : Workbook(fileName, Options{}) {}
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    const QString& fileName() const { return fileName_; }

    // Sheets in the order added; the names must be valid sheet names.
    Sheet& addSheet(const QString& name);
    // A sheet whose cells the workbook writes and deflates itself as they
    // come, for long tables: rows in order and the cells of a row by
    // column (a cell before the last one written is refused). The library
    // writes the rest of the sheet; its rows are put in place at commit().
    Sheet& addStreamedSheet(const QString& name);

    // Formats: a number format code ("#,##0.00", "dd/mm/yyyy"), optionally bold.
    CellFormat* numberFormat(const QString& code, bool bold = false);
    CellFormat* boldFormat();

    // Writes the file and puts it in place. Throws Error or
    // files::WriteError; the file that was at the path before is then left
    // untouched.
    void commit();

private:
    Sheet& addSheet(const QString& name, std::unique_ptr<StreamedSheetData> rows);
    void discard() noexcept;

    std::unique_ptr<files::OutputFile> output_;
    QString fileName_;
    lxw_workbook* book_ = nullptr;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    lxw_format* bold_ = nullptr;
};

// The day count a date cell holds: the spreadsheet's serial, which counts
// from the same day as db::Days. Dates before 1 March 1900 have no faithful cell
// value (the spreadsheet's calendar counts a 29 February 1900), so callers
// write those as text.
inline constexpr double kFirstFaithfulDateSerial = 61;

} // namespace xlsx
