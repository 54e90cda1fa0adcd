#pragma once

#include <cstdint>

#include "series_odds.h"

namespace martingale::odds {

// An upper bound on the log of the chance that a player with `bankroll` units (drawdown rule)
// is ruined within `horizon` series, from the exponential martingale of the drop Y: for any
// theta > 0, e^(theta Y_t - t kappa) with kappa(theta) = log(s e^-theta + q e^(theta (M - 1)))
// is a martingale, so by Doob's maximal inequality (Ville's when kappa < 0)
//   P(max over t <= H of Y_t >= B) <= exp(-theta B + H max(kappa(theta), 0)),
// minimised over theta. Cheap, and rigorous whatever theta the minimising finds, so it can
// tell that a chance is below a share without computing it; it is not the chance.
double log_ruin_within_bound(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon);

// A lower bound on the same log chance: that of being ruined at the horizon's own end,
// Y_H >= bankroll, a binomial tail and the exact sum's first term. Far past the law's
// bulk it reaches a share on its own, telling that the chance does too without the sum.
double log_ruin_within_lower_bound(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon);

}  // namespace martingale::odds
