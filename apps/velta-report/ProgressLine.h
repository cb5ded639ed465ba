#pragma once

#include <QElapsedTimer>

#include <cstdio>

namespace velta_report {

// Pages made so far on stderr: a bar redrawn in place on a terminal, a line
// now and then otherwise (a log file should not fill with redraws).
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out);
    // `done` of `total` rows read so far; `total` 0 while still unknown.
    void pages(int pageCount, int done, int total);
    void message(const char* text);
    // Ends the bar's line.
    void finish(int pageCount);

private:
    std::FILE* out_;
    bool terminal_;
    bool drawn_ = false;
    int lastReported_ = 0;
    QElapsedTimer sinceDraw_;
};

} // namespace velta_report
