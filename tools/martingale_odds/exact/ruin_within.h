#pragma once

#include <cstdint>
#include <optional>

#include "series_odds.h"

namespace martingale::odds {

// The chance that a player with `bankroll` units under the drawdown rule is ruined within
// `horizon` series: that the capital is -bankroll or lower at the end of one of the first
// `horizon` series. Empty when the sum it takes would go beyond `work_budget` terms.
//
// With M = 2^bets and K_t the series lost among the first t, Y_t = M K_t - t is the drop
// of the capital below its start. Y falls by exactly 1 at a won series, so a walk that was at
// bankroll or above and is below it at the horizon left it from exactly Y = bankroll by a won
// series. Hence, summing over that last exit at series r,
//   P(ruin by H) = P(Y_H >= B) + sum over r < H of P(Y_r = B) * beta(H - r),
// where beta(m), the chance that a fresh walk stays below 0 through m series, is by the
// ballot theorem E[(1 - M K_m / m)^+]. Y_r = B only for r = M k - B, so the sum runs over k;
// it is summed over the terms around its largest one, as far out as the terms'
// log-concavity in k shows the rest negligible. For one bet a series the walk is simple and the reflection
// principle gives the chance as two binomial tails.
//
// The terms are summed in chunks over `threads` threads (0: one for each processor), the
// chunks' sums added in a fixed order: the answer is the same bit for bit for any number.
std::optional<double> drawdown_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                           double work_budget = 2.5e8, unsigned threads = 0);

// The same chance as its natural logarithm (-infinity for 0), computed in log space
// throughout, so that a chance far below the smallest double is still told.
std::optional<double> drawdown_log_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                               double work_budget = 2.5e8, unsigned threads = 0);

// The sum over the last exit alone, whatever the bets (for one bet, a check of the other way).
std::optional<double> last_exit_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                            double work_budget = 2.5e8, unsigned threads = 0);
std::optional<double> last_exit_log_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                                double work_budget = 2.5e8, unsigned threads = 0);

// log beta(m) (see above), for m >= 1.
double log_stays_below_start(const series_odds& odds, std::uint64_t series, double& work);

// An upper bound on log beta(m), at no cost: Chernoff's bound on ending below the start when
// the game is against the player, 0 otherwise.
double log_stays_below_start_bound(const series_odds& odds, std::uint64_t series);

}  // namespace martingale::odds
