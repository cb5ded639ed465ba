#pragma once

#include "Workbook.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace xlsx {

class SheetSeries;

// Rows of cells made ready for writing: numbers and texts already in UTF-8,
// so that whoever writes them only hands them to the workbook.
class RowBatch {
public:
    void beginRow() { rowStarts_.push_back(static_cast<uint32_t>(cells_.size())); }
    void number(int column, double value, CellFormat* format = nullptr);
    // An empty text writes no cell, as Sheet::writeText.
    void text(int column, std::string_view utf8, CellFormat* format = nullptr);

    int rowCount() const { return static_cast<int>(rowStarts_.size()); }
    bool isEmpty() const { return rowStarts_.empty(); }
    // Keeps the room it has for the next rows.
    void clear();

    // Writes row `index` of the batch at `row` of `sheet`.
    void writeRow(int index, Sheet& sheet, int row) const;

private:
    struct Cell {
        CellFormat* format;
        double number;
        uint32_t text; // offset in texts_ of a NUL-ended text; kNoText for a number
        int column;
    };
    static constexpr uint32_t kNoText = UINT32_MAX;

    std::vector<Cell> cells_;
    std::vector<uint32_t> rowStarts_;
    std::string texts_;
};

// Writes batches of rows into a SheetSeries on a thread of its own, in the
// order they come, while the caller reads and converts the rows that follow:
// the cells' XML and its deflating (the series' sheets are streamed) then no
// longer wait for them. On a single core the batches are written as they
// come, on the caller's thread.
//
// Nothing else may touch the series' workbook until finish() has returned.
// An error of the workbook is thrown by the next write() or by finish(); the
// rows after it are not written. Destroyed without finish() (the caller
// gave up), it stops after the batch being written and drops the rest.
class SeriesWriter {
public:
    enum class Threading {
        WhenCores, // a thread of its own on a machine with a second core
        Never,     // on the caller's thread, as the batches come
    };
    explicit SeriesWriter(SheetSeries& series, Threading threading = Threading::WhenCores);
    ~SeriesWriter();
    SeriesWriter(const SeriesWriter&) = delete;
    SeriesWriter& operator=(const SeriesWriter&) = delete;

    // An empty batch to fill (one given back by the writer when there is one).
    RowBatch takeBatch();
    // Waits while too many batches wait to be written.
    void write(RowBatch batch);
    // Waits until every batch is written; the series may then be finished.
    void finish();

private:
    void run();
    void writeBatch(const RowBatch& batch);
    void throwIfFailed();

    // Batches waiting at most: the rows written ahead stay a few hundred
    // kilobytes, whatever the table's length.
    static constexpr size_t kMaxWaiting = 8;

    SheetSeries& series_;
    const bool threaded_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RowBatch> waiting_;
    std::vector<RowBatch> spares_;
    bool writing_ = false; // the thread holds a batch
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::jthread thread_; // last: starts once the rest is in place
};

} // namespace xlsx
