#include "QueryReadAhead.h"

namespace db {

namespace {

// Rows per batch: few enough that the reader's first rows come soon and the
// connection is free again soon for the reader's own statements; enough
// that taking turns and waking the reader cost nothing next to the rows.
constexpr int kBatchRows = 256;
// Batches read but not yet taken, at most.
constexpr size_t kBatchesAhead = 16;

} // namespace

QueryReadAhead::QueryReadAhead(std::unique_ptr<Cursor> cursor, std::recursive_mutex& turn)
    : cursor_(std::move(cursor)), columns_(cursor_->columns().size()), turn_(turn), thread_([this] { readAll(); })
{
}

QueryReadAhead::~QueryReadAhead()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    // Abandoned before its end, the cursor lets go of the connection (a
    // server is told to stop sending): its turn, as any statement's.
    const std::lock_guard turn(turn_);
    cursor_.reset();
}

void QueryReadAhead::finishCursor()
{
    const std::lock_guard turn(turn_);
    cursor_.reset();
}

void QueryReadAhead::readAll()
{
    std::vector<Variant> row;
    for (;;) {
        Batch batch;
        {
            const std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                batch = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        batch.values.reserve(columns_ * kBatchRows);
        bool end = false;
        std::exception_ptr failure;
        try {
            const std::lock_guard turn(turn_);
            for (int r = 0; r < kBatchRows; ++r) {
                if (!cursor_->fetch(row)) {
                    end = true;
                    break;
                }
                for (Variant& v : row)
                    batch.values.push_back(std::move(v));
            }
        } catch (...) {
            failure = std::current_exception();
            end = true;
        }
        if (end)
            finishCursor();

        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || ready_.size() < kBatchesAhead; });
        if (stopping_)
            return;
        if (!batch.values.empty())
            ready_.push_back(std::move(batch));
        if (end) {
            ended_ = true;
            failure_ = failure;
        }
        lock.unlock();
        changed_.notify_all();
        if (end)
            return;
    }
}

bool QueryReadAhead::moveInto(RowStore& rows, bool wait)
{
    std::deque<Batch> taken;
    bool more = true;
    {
        std::unique_lock lock(mutex_);
        if (wait)
            changed_.wait(lock, [&] { return ended_ || !ready_.empty(); });
        if (ready_.empty() && ended_) {
            if (failure_)
                std::rethrow_exception(failure_);
            return false;
        }
        taken.swap(ready_);
        // The rows before a failure are the reader's; the failure comes
        // when it asks for more.
        more = !ended_ || failure_;
    }
    changed_.notify_all();
    for (Batch& batch : taken) {
        for (size_t at = 0; at < batch.values.size(); at += columns_)
            rows.append(std::span<const Variant>(batch.values.data() + at, columns_));
        batch.values.clear();
    }
    if (more) {
        const std::lock_guard lock(mutex_);
        for (Batch& batch : taken) {
            if (spare_.size() < kBatchesAhead)
                spare_.push_back(std::move(batch));
        }
    }
    return more;
}

} // namespace db
