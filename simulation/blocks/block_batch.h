#pragma once

#include <cstdint>

#include "simulation/blocks/block_count.h"

namespace martingale {

// The blocks booked whole since the last block that had to be walked series by series.
struct block_batch {
    std::uint64_t until_event = 0;  // series to go before the next one that must be booked on its own
    std::uint32_t wins = 0;
    std::uint32_t losses = 0;
    unsigned lost_bets_carried = 0;  // lost bets of the series in progress, 0 to 9
    std::uint64_t blocks = 0;
};

// Books a whole block into `batch` when it completes fewer series than
// batch.until_event, and counts that down. Returns false, booking nothing, when the
// block does not fit.
constexpr bool book_whole_block(std::uint64_t mask, block_batch& batch) {
    const block_outcome outcome = count_block(mask, batch.lost_bets_carried);
    const std::uint32_t series = outcome.wins + outcome.losses;
    if (series >= batch.until_event) {
        return false;
    }
    batch.until_event -= series;
    batch.wins += outcome.wins;
    batch.losses += outcome.losses;
    batch.lost_bets_carried = outcome.lost_bets_carried;
    batch.blocks += 1;
    return true;
}

}  // namespace martingale
