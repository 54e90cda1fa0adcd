#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <variant>

#include "martingale_odds/exact/exact_answer.h"
#include "series_odds.h"

namespace martingale::odds {

// The quantiles of the series of ruin for one bankroll (drawdown rule), searched on the chance
// of ruin within t, which never falls as t grows: t doubles from 1 until the share is reached,
// then the interval shrinks, by turns at the point that the straight line between its ends
// gives and at its middle, so it at least halves every two steps. The chances computed are
// kept, for the next quantile.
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
