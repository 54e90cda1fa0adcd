#include "martingale_odds/players/bet_by_bet_player.h"

#include "martingale_odds/players/ruin_check.h"

namespace martingale::odds {

namespace {

bool series_won(const table_rules& rules, player_draws& draws) {
    for (unsigned bet = 0; bet < rules.bets; ++bet) {
        if (draws.next_below(rules.win.denominator) < rules.win.numerator) {
            return true;
        }
    }
    return false;
}

}  // namespace

player_outcome play_bet_by_bet(const table_rules& rules, player_draws& draws) {
    if (ruined_at_start(rules)) {
        return {player_end::ruined, 0};
    }
    const std::uint64_t horizon = rules.series.value_or(players_largest_series);
    const auto cost = static_cast<std::int64_t>(series_loss(rules.bets));
    std::int64_t capital = 0;
    for (std::uint64_t series = 1; series <= horizon; ++series) {
        if (series_won(rules, draws)) {
            ++capital;
            if (rules.target && capital == static_cast<std::int64_t>(*rules.target)) {
                return {player_end::target_reached, series};
            }
        } else {
            capital = capital_after_loss(capital, cost);
            if (ruined_at(rules, capital)) {
                return {player_end::ruined, series};
            }
        }
    }
    return {player_end::horizon_reached, horizon};
}

}  // namespace martingale::odds
