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
// straight line between its ends, in log t against log(F / (1 - F)), meets the share (on which
// scale the law is nearly straight, so few steps are needed), falling back to the middle when
// the interval does not halve. Each probe is an exact chance, so the quantile found is the
// exact first series whatever the probes. The chances computed are kept, for the next quantile.
class quantile_search {
public:
    // `ever`: the chance of ruin ever (1 unless the game favours the player).
    quantile_search(const series_odds& odds, std::uint64_t bankroll, double ever);

    ruin_quantile first_reaching(double share);

private:
    std::optional<double> ruin_within(std::uint64_t series);

    series_odds odds_;
    std::uint64_t bankroll_;
    double ever_;
    std::map<std::uint64_t, double> known_;
};

}  // namespace martingale::odds
