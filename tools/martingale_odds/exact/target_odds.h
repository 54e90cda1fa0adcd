#pragma once

#include <cstdint>
#include <optional>

#include "series_odds.h"

namespace martingale::odds {

// A player with `bankroll` units (drawdown rule) who stops on reaching +target units.
struct target_answer {
    double target_first = 0;  // the chance of reaching +target before ruin
    // The mean number of series until one or the other; empty when it would take more than
    // the budget.
    std::optional<double> mean_series_to_end;
};

// With u = capital + bankroll - 1, the player lives on the levels 0 .. a - 1, a = bankroll +
// target - 1, reaches the target at a and is ruined below 0. The capital rises by exactly 1,
// so the chance of reaching a from u before falling below 0 is W(u) / W(a), with the scale
// function W(0) = 1, W(u + 1) = (W(u) - q W(u - M + 1)) / s (W = 0 below 0). W never falls,
// so the step subtracts less than the share q of W(u), and as the growing solution of its
// recurrence W is computed forward with a relative error that grows at most linearly. It is
// carried as it is in long double, the last M levels scaled together by a power of 2 when it
// grows large, and each log W(u) is taken from its own value.
//
// The mean duration: from level v the time until the walk first stands on v + 1 or falls
// below 0, phi(v), is 1 below M - 1 and otherwise, as after a lost series the walk must climb
// back through v - M + 1 .. v,
//   phi(v) s W(v+1)/W(v) = 1 + q sum over w in [v-M+1, v-1] of W(v-M+1)/W(w) phi(w),
// a sum of positive terms; the mean to the end from u is the sum over v in [u, a - 1] of
// W(u)/W(v) phi(v), positive too; it takes (a + 1) min(M - 1, a + 1) steps and a table of
// every level, so it is given for at most `table_levels` levels and `work_budget` steps.
// Beyond, the chance alone is computed over a ring of the last M levels of W, for up to 3e7
// levels and a ring of up to 2^21 levels. Empty when not even the chance can be computed.
std::optional<target_answer> target_odds(const series_odds& odds, std::uint64_t bankroll, std::uint64_t target,
                                         double work_budget = 3e8, double table_levels = 1e6);

// The chance of ruin within `horizon` series before the target is reached, by the plain
// recursion over the levels series by series; empty beyond `work_budget` steps.
std::optional<double> ruin_before_target_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t target,
                                                std::uint64_t horizon, double work_budget = 3e8);

}  // namespace martingale::odds
