#pragma once

#include <cstdint>
#include <optional>

#include "series_odds.h"

namespace martingale::odds {

// The drop Y of the capital below its start (see ruin_within.h) rises only at a lost series,
// by M - 1. Its first rise above its running maximum, the ladder height H, has the law
//   P(H = h) = (q/s) eta^(M-h), h = 1 .. M-1,
// where eta, the chance that Y ever falls 1 below where it is, is the smallest root in (0, 1]
// of eta = s + q eta^M (1 when the game is fair or favours the player, so that H is
// defective there). The maxima of Y are the renewals of H, so the first series at which
// Y >= B is reached at a renewal x <= B - 1 followed by a height of at least B - x.
struct ruin_by_ladders {
    double ever = 0;             // the chance of ruin, ever
    double mean_final_drop = 0;  // E[Y at ruin], when ruin is certain
};

// Empty when the renewal would pass more than `work_budget` levels before it settles.
std::optional<ruin_by_ladders> ruin_ever(const series_odds& odds, std::uint64_t bankroll, double work_budget = 6e7);

}  // namespace martingale::odds
