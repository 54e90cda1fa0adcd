#include "martingale_odds/players/skipping_player.h"

#include "martingale_odds/players/ruin_check.h"

namespace martingale::odds {

skipping_player::skipping_player(const table_rules& rules)
    : rules_(rules),
      gap_(lost_series_chance(rules.win.numerator, rules.win.denominator, rules.bets)),
      cost_(static_cast<std::int64_t>(series_loss(rules.bets))) {}

player_outcome skipping_player::play(player_draws& draws) const {
    if (ruined_at_start(rules_)) {
        return {player_end::ruined, 0};
    }
    const std::uint64_t horizon = rules_.series.value_or(players_largest_series);
    std::uint64_t series = 0;  // played so far, at most horizon <= 2^62
    std::int64_t capital = 0;  // never above series
    for (;;) {
        const std::uint64_t gap = gap_.from_uniform(draws.next_open_unit());  // <= 2^63
        const std::uint64_t wins = gap - 1;
        if (rules_.target) {
            // The capital is below the target here, and target - capital below 2^64 even
            // from the lowest 64-bit capital: the unsigned difference is exact.
            const std::uint64_t short_of_target = *rules_.target - static_cast<std::uint64_t>(capital);
            if (wins >= short_of_target) {
                if (short_of_target > horizon - series) {
                    return {player_end::horizon_reached, horizon};
                }
                return {player_end::target_reached, series + short_of_target};
            }
        }
        if (gap > horizon - series) {
            return {player_end::horizon_reached, horizon};
        }
        series += gap;
        // wins < horizon - series before the step, so capital + wins < horizon <= 2^62.
        capital = capital_after_loss(capital + static_cast<std::int64_t>(wins), cost_);
        if (ruined_at(rules_, capital)) {
            return {player_end::ruined, series};
        }
    }
}

}  // namespace martingale::odds
