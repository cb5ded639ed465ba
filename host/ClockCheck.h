#pragma once

namespace host {

// The modal report refuses to open when the server's clock and the local
// clock are more than 3 hours (0.125 day) apart; exactly 3 hours is still
// accepted. Both times are db::Days. The comparison is made in
// whole milliseconds, so that a difference of exactly 3 hours is not turned
// into a refusal by the rounding of fractions of a day.
bool clocksDisagree(double serverDays, double localDays);

} // namespace host
