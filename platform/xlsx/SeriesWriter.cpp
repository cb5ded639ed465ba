/*
 * Moves rows from a caller that fills batches to a series of sheets, by way of a bounded queue and
 * a single writing thread. The caller takes a batch, fills it and hands it over with write(); the
 * thread writes it without holding the lock and puts the emptied batch among the spares for reuse.
 * One mutex guards the queue, the spares and the flags, and one condition variable announces each
 * change to both sides. Without a thread, write() does the work directly and errors come straight
 * out of it.
 */
#include "SeriesWriter.h"

#include "SheetSeries.h"

#include <QThread>

namespace xlsx {

void RowBatch::number(int column, double value, CellFormat* format)
{
    cells_.push_back({format, value, kNoText, column});
}

void RowBatch::text(int column, std::string_view utf8, CellFormat* format)
{
    if (utf8.empty())
        return;
    // The text is kept as an offset because texts_ may move when it grows; the ending NUL lets
    // writeRow() pass a plain pointer.
    cells_.push_back({format, 0, static_cast<uint32_t>(texts_.size()), column});
    texts_.append(utf8);
    texts_.push_back('\0');
}

void RowBatch::clear()
{
    cells_.clear();
    rowStarts_.clear();
    texts_.clear();
}

void RowBatch::writeRow(int index, Sheet& sheet, int row) const
{
    const size_t at = rowStarts_[static_cast<size_t>(index)];
    // A row ends where the next begins, and the last one at the end of the cells: starts 0 and 3
    // with 5 cells give cells 0 to 2 and 3 to 4.
    const size_t end = static_cast<size_t>(index) + 1 < rowStarts_.size() ? rowStarts_[static_cast<size_t>(index) + 1]
                                                                          : cells_.size();
    for (size_t i = at; i < end; ++i) {
        const Cell& cell = cells_[i];
        if (cell.text == kNoText)
            sheet.writeNumber(row, cell.column, cell.number, cell.format);
        else
            sheet.writeUtf8Text(row, cell.column, texts_.data() + cell.text, cell.format);
    }
}

SeriesWriter::SeriesWriter(SheetSeries& series, Threading threading)
    : series_(series), threaded_(threading == Threading::WhenCores && QThread::idealThreadCount() > 1)
{
    if (threaded_)
        thread_ = std::jthread([this] { run(); });
}

SeriesWriter::~SeriesWriter()
{
    {
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The jthread joins here, before the series and its workbook can go.
}

RowBatch SeriesWriter::takeBatch()
{
    const std::lock_guard lock(mutex_);
    if (spares_.empty())
        return {};
    RowBatch batch = std::move(spares_.back());
    spares_.pop_back();
    return batch;
}

void SeriesWriter::write(RowBatch batch)
{
    // Emptiness is counted in rows: a batch of rows without cells is still written, and they take
    // up their places.
    if (batch.isEmpty())
        return;
    if (!threaded_) {
        writeBatch(batch);
        batch.clear();
        spares_.push_back(std::move(batch));
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || waiting_.size() < kMaxWaiting; });
    if (failure_)
        std::rethrow_exception(failure_);
    waiting_.push_back(std::move(batch));
    changed_.notify_all();
}

void SeriesWriter::finish()
{
    if (threaded_) {
        std::unique_lock lock(mutex_);
        // The thread takes a batch off the queue before writing it, so an empty queue alone does
        // not mean that the work is done.
        changed_.wait(lock, [&] { return failure_ || (waiting_.empty() && !writing_); });
    }
    throwIfFailed();
}

void SeriesWriter::throwIfFailed()
{
    const std::lock_guard lock(mutex_);
    if (failure_)
        std::rethrow_exception(failure_);
}

void SeriesWriter::writeBatch(const RowBatch& batch)
{
    for (int i = 0; i < batch.rowCount(); ++i) {
        // The place is asked for row by row, so one batch may run over from a full sheet to the
        // next.
        const SheetSeries::Place at = series_.next();
        batch.writeRow(i, at.sheet, at.row);
    }
}

void SeriesWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        // Tested before the queue, so that batches still waiting are dropped on destruction.
        if (stopping_)
            return;
        RowBatch batch = std::move(waiting_.front());
        waiting_.pop_front();
        writing_ = true;
        changed_.notify_all(); // room for a waiting batch
        // The lock is free during the slow part, so the caller can go on queueing batches.
        lock.unlock();
        std::exception_ptr failure;
        try {
            writeBatch(batch);
        } catch (...) {
            // An exception leaving the thread's function would end the process, so it is kept for
            // the caller.
            failure = std::current_exception();
        }
        batch.clear();
        lock.lock();
        writing_ = false;
        spares_.push_back(std::move(batch));
        if (failure) {
            // Rows after the failed ones would land in the wrong places, so the queue is dropped
            // and the thread ends; failure_ stays set for every later call.
            failure_ = failure;
            waiting_.clear();
        }
        changed_.notify_all();
        if (failure_)
            return;
    }
}

} // namespace xlsx
