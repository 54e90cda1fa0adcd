#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// An upper bound on the mean number of draws the skipping simulator takes for one player: one
// per lost series and one more, the lost series being bounded through Wald's identities from
// how the run must end (see players_fault()). Infinite when a run need not end.
double expected_draws_per_player(const table_rules& rules);

// The most draws that players may be expected to take together, some minutes on one core.
inline constexpr double largest_expected_draws = 1e10;

// Why `players` simulated players cannot answer valid rules (see rules_fault()), as one line of
// text for the user; empty when they can. A run must end for certain within a finite mean
// number of series, which it does with a horizon; with a bankroll and a target; with a
// bankroll in a game against the player (P < 1/2), where ruin is certain; or with a target in
// a game for the player (P > 1/2), where the target is. Otherwise, as with a bankroll alone in
// a fair game, a run may last for ever (its mean length is infinite). The expected draws must
// also stay within largest_expected_draws.
std::optional<std::string> players_fault(const table_rules& rules, std::uint64_t players);

}  // namespace martingale::odds
