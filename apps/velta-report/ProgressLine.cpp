#include "ProgressLine.h"

#include <unistd.h>

#include <algorithm>

namespace velta_report {

namespace {

constexpr int kBarWidth = 30;
constexpr qint64 kRedrawMs = 100;      // a terminal needs no more
constexpr int kPagesPerLine = 100;     // a log line per this many pages

} // namespace

ProgressLine::ProgressLine(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) == 1)
{
    sinceDraw_.start();
}

void ProgressLine::pages(int pageCount, int done, int total)
{
    if (!terminal_) {
        if (pageCount - lastReported_ >= kPagesPerLine || pageCount == 1) {
            std::fprintf(out_, "velta-report: %d página(s)\n", pageCount);
            lastReported_ = pageCount;
        }
        return;
    }
    if (drawn_ && sinceDraw_.elapsed() < kRedrawMs)
        return;
    sinceDraw_.restart();
    drawn_ = true;
    if (total <= 0) {
        std::fprintf(out_, "\r%d página(s)", pageCount);
        std::fflush(out_);
        return;
    }
    const double fraction = std::clamp(double(done) / total, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * kBarWidth);
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i)
        bar[i] = i < filled ? '#' : '-';
    bar[kBarWidth] = '\0';
    std::fprintf(out_, "\r[%s] %3d%% %d página(s)", bar, static_cast<int>(fraction * 100), pageCount);
    std::fflush(out_);
}

void ProgressLine::message(const char* text)
{
    if (terminal_ && drawn_) {
        std::fputc('\n', out_);
        drawn_ = false;
    }
    std::fprintf(out_, "velta-report: %s\n", text);
}

void ProgressLine::finish(int pageCount)
{
    if (terminal_) {
        drawn_ = false;
        sinceDraw_.invalidate();
        pages(pageCount, 1, 1);
        std::fputc('\n', out_);
        drawn_ = false;
    } else if (lastReported_ != pageCount) {
        std::fprintf(out_, "velta-report: %d página(s)\n", pageCount);
    }
}

} // namespace velta_report
