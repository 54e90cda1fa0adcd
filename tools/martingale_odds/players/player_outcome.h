#pragma once

#include <cstdint>

namespace martingale::odds {

// How a player's run ended: ruined, at the target, or still playing at the horizon (or at
// max_series without one).
enum class player_end { ruined, target_reached, horizon_reached };

// The end of one player's run and the number of series played by then, the last one
// included; a player ruined before the first series has played 0.
struct player_outcome {
    player_end end = player_end::horizon_reached;
    std::uint64_t series = 0;

    friend bool operator==(const player_outcome&, const player_outcome&) = default;
};

}  // namespace martingale::odds
