#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <variant>

#include "martingale_odds/exact/exact_answer.h"
#include "series_odds.h"

namespace martingale::odds {

// The quantiles of the series of ruin for one bankroll (drawdown rule), searched on the chance
// of ruin within t, which never falls as t grows: from the closest series already computed,
// t doubles until the share is reached; then the interval shrinks at the point where the
// straight line through the last two chances computed, in log t against log(F / (1 - F)),
// meets the share (on which scale the law is nearly straight, so few steps are needed), or the
// line between the interval's ends where that point is outside it, falling back to the middle
// when the interval does not halve. Each probe is an exact chance, so the quantile found is the
// exact first series whatever the probes. Before its sum, a probe tries two cheap bounds on
// the chance, the exponential martingale's above it and the chance of ending ruined below it:
// where one of them already tells the side of the share, the sum is spared. What is known of
// each probe, bounds or chance, is kept, for the next quantile.
class quantile_search {
public:
    // `ever`: the chance of ruin ever (1 unless the game favours the player).
    quantile_search(const series_odds& odds, std::uint64_t bankroll, double ever);

    ruin_quantile first_reaching(double share);

private:
    // What is known of the chance of ruin within a series: it lies in [lower, upper], one point
    // when it has been computed.
    struct known_chance {
        double lower = 0;
        double upper = 1;
    };
    // The chance within `series` as far as it is needed to tell its side of `share`: from the
    // bounds where they tell it, from the sum otherwise; empty when the sum is refused.
    std::optional<known_chance> chance_for(std::uint64_t series, double share);

    series_odds odds_;
    std::uint64_t bankroll_;
    double ever_;
    std::map<std::uint64_t, known_chance> known_;
};

}  // namespace martingale::odds
