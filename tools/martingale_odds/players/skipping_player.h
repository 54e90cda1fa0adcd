#pragma once

#include <cstdint>

#include "martingale_odds/players/geometric_gap.h"
#include "martingale_odds/players/player_draws.h"
#include "martingale_odds/players/player_outcome.h"
#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// One player's run, played from one lost series to the next with one draw each: between two
// lost series every series is won and the capital rises by 1, so the target (reached exactly)
// and the horizon fall at a series found by subtraction, and ruin, which only a lost series
// can bring, is checked at each lost series. Same law as play_bet_by_bet, far fewer draws.
class skipping_player {
public:
    explicit skipping_player(const table_rules& rules);

    player_outcome play(player_draws& draws) const;

private:
    table_rules rules_;
    geometric_gap gap_;
    std::int64_t cost_;
};

}  // namespace martingale::odds
