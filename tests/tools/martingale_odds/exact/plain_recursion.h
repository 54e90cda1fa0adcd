#pragma once

#include <cstdint>
#include <vector>

#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds::testing {

// The chances of one series played out bet by bet: chance[i] that it ends at bet i + 1 won
// (gain +1), the last entry that all bets are lost (gain -(2^N - 1)); stake[i] what was
// staked in all by then.
struct series_outcomes {
    std::vector<double> chance, gain, staked, bets;
};
series_outcomes series_played_out(double bet_won, unsigned bets);

// The player's fate series by series, straight from the rules: after t series with k of them
// lost the capital is t - 2^N k, so the recursion carries the chance of each k among the
// players still playing. ruined[t] is the chance of being ruined within t series (t from 0
// to `horizon`); with a target, reached[t] the chance of having reached it within t series.
struct plain_fates {
    std::vector<double> ruined, reached;
};
plain_fates plain_recursion(const table_rules& rules, std::uint64_t horizon);

}  // namespace martingale::odds::testing
