#include "plain_recursion.h"

#include <cstdint>

namespace martingale::odds::testing {

series_outcomes series_played_out(double bet_won, unsigned bets) {
    series_outcomes outcomes;
    double reach = 1, staked = 0;
    for (unsigned i = 0; i < bets; ++i) {
        const double stake = static_cast<double>(std::uint64_t{1} << i);
        staked += stake;
        outcomes.chance.push_back(reach * bet_won);
        outcomes.gain.push_back(1);
        outcomes.staked.push_back(staked);
        outcomes.bets.push_back(i + 1);
        reach *= 1 - bet_won;
    }
    outcomes.chance.push_back(reach);
    outcomes.gain.push_back(-staked);
    outcomes.staked.push_back(staked);
    outcomes.bets.push_back(bets);
    return outcomes;
}

plain_fates plain_recursion(const table_rules& rules, std::uint64_t horizon) {
    const double p = static_cast<double>(rules.win.numerator) / static_cast<double>(rules.win.denominator);
    double lost = 1;
    for (unsigned i = 0; i < rules.bets; ++i) lost *= 1 - p;
    const std::int64_t span = std::int64_t{1} << rules.bets;
    const std::int64_t bankroll = static_cast<std::int64_t>(*rules.bankroll);
    const std::int64_t whole_series = span - 1;
    // Whether a player with capital c after a series end is ruined there.
    const auto ruined_at = [&](std::int64_t capital) {
        if (rules.rule == ruin_rule::drawdown) return capital <= -bankroll;
        return bankroll + capital < whole_series;  // cannot pay for the next series
    };
    const auto reached_at = [&](std::int64_t capital) {
        return rules.target && capital >= static_cast<std::int64_t>(*rules.target);
    };
    plain_fates fates;
    std::vector<double> playing{1};  // playing[k]: still playing after t series, k lost
    double ruined = ruined_at(0) ? 1 : 0, reached = 0;
    if (ruined == 1) playing[0] = 0;
    fates.ruined.push_back(ruined);
    fates.reached.push_back(reached);
    // Chances below 1e-300 at either end of the losses still playing are dropped: they cannot
    // add up to anything the comparisons see, and leaving them out keeps long horizons quick.
    std::size_t first = 0, last = 0;  // the losses still playing lie in [first, last]
    for (std::uint64_t t = 1; t <= horizon; ++t) {
        playing.push_back(0);
        for (std::size_t k = last + 1; k-- > first;) {
            playing[k + 1] += playing[k] * lost;
            playing[k] *= 1 - lost;
        }
        ++last;
        for (std::size_t k = first; k <= last; ++k) {
            const std::int64_t capital = static_cast<std::int64_t>(t) - span * static_cast<std::int64_t>(k);
            if (ruined_at(capital)) {
                ruined += playing[k];
                playing[k] = 0;
            } else if (reached_at(capital)) {
                reached += playing[k];
                playing[k] = 0;
            }
        }
        while (first < last && playing[first] < 1e-300) playing[first++] = 0;
        while (last > first && playing[last] < 1e-300) playing[last--] = 0;
        fates.ruined.push_back(ruined);
        fates.reached.push_back(reached);
    }
    return fates;
}

}  // namespace martingale::odds::testing
