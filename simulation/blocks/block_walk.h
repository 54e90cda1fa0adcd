#pragma once

#include <bit>
#include <cstdint>

#include "simulation/blocks/draw_lanes.h"
#include "simulation/series_simulation.h"

namespace martingale {

// Plays the series of a block one at a time, booking each one that ends with
// record_series, and stops after `series_left` series or at the end of the block.
// Returns the number of bets played. Each series is found in one step: it is lost if
// the run of losses ahead reaches its tenth bet, won otherwise at the first won bet.
template <class report_sink>
constexpr unsigned walk_block(std::uint64_t mask, unsigned& lost_bets_carried, series_tally& tally,
                              std::uint64_t& series_left, report_sink&& report) {
    constexpr auto bets_in_block = static_cast<unsigned>(draws_per_block);
    for (unsigned bet = 0; bet < bets_in_block;) {
        // Counting stops at the end of the block: the bits shifted in are clear.
        const auto losses_ahead = static_cast<unsigned>(std::countr_one(mask >> bet));
        const unsigned bets_to_lose = max_bets_per_series - lost_bets_carried;
        bool won = false;
        if (losses_ahead >= bets_to_lose) {
            bet += bets_to_lose;
        } else if (bet + losses_ahead < bets_in_block) {
            bet += losses_ahead + 1;
            won = true;
        } else {
            // The run reaches the end of the block short of a lost series, so it comes
            // after a series ended in this block: its series began here, with no carry.
            lost_bets_carried = losses_ahead;
            break;
        }
        lost_bets_carried = 0;
        record_series(tally, won, report);
        if (--series_left == 0) {
            return bet;
        }
    }
    return bets_in_block;
}

}  // namespace martingale
