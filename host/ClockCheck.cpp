#include "ClockCheck.h"

#include <cmath>
#include <cstdint>

namespace host {

bool clocksDisagree(double serverDays, double localDays)
{
    constexpr double kMsPerDay = 86400000.0;
    constexpr int64_t kLimitMs = 3LL * 60 * 60 * 1000; // 0.125 day
    const int64_t server = std::llround(serverDays * kMsPerDay);
    const int64_t local = std::llround(localDays * kMsPerDay);
    return server - kLimitMs > local || server + kLimitMs < local;
}

} // namespace host
