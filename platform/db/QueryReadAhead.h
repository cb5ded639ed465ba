#pragma once

#include "Driver.h"
#include "RowStore.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace db {

// Steps a cursor on a thread of its own while its reader goes through the
// rows already read. Rows travel in batches; the thread stays at most a few
// batches ahead, so that a slow reader does not make it hold the whole
// result as Variants. The cursor's connection is shared with the reader's
// other statements: the thread takes `turn` for each batch, and every other
// use of the connection takes it too (a connection serves one thread at a
// time, and a server session reads one result at a time).
class QueryReadAhead {
public:
    QueryReadAhead(std::unique_ptr<Cursor> cursor, std::recursive_mutex& turn);
    // Stops the thread (after the batch it is on) and lets the cursor go.
    ~QueryReadAhead();
    QueryReadAhead(const QueryReadAhead&) = delete;
    QueryReadAhead& operator=(const QueryReadAhead&) = delete;

    // Appends to `rows` the rows read so far; with `wait`, first waits for
    // at least one more row or the end. Returns false once every row is in
    // `rows`. A failure of the cursor (a db::Error in the middle of the
    // rows) is thrown here, to the reader, each time it asks.
    bool moveInto(RowStore& rows, bool wait);

private:
    struct Batch {
        std::vector<Variant> values; // row after row
    };

    void readAll();
    void finishCursor();

    std::unique_ptr<Cursor> cursor_;
    const size_t columns_;
    std::recursive_mutex& turn_;

    std::mutex mutex_;                 // guards what follows
    std::condition_variable changed_;  // a batch came or went, the end came, or a stop
    std::deque<Batch> ready_;
    // Batches taken and emptied, their room kept for the thread to fill
    // again: a large result is not allocated and given back batch by batch.
    std::vector<Batch> spare_;
    bool ended_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;

    std::thread thread_; // last: starts once the rest is in place
};

} // namespace db
