#pragma once

#include "martingale_odds/players/player_draws.h"
#include "martingale_odds/players/player_outcome.h"
#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// One player's run played as the rules say, one draw per bet: a bet is won when a uniform
// draw below the chance's denominator is below its numerator. The reference for the
// skipping simulator, and slow.
player_outcome play_bet_by_bet(const table_rules& rules, player_draws& draws);

}  // namespace martingale::odds
