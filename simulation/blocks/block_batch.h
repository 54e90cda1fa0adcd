#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "simulation/blocks/block_count.h"

namespace martingale {

// A whole block in which some series is lost, as it was booked: enough to find later
// which of its series were lost (see lost_series_in_block).
struct lossy_block {
    std::uint64_t mask;
    std::uint32_t series_before;  // series the batch had booked before this block
    unsigned lost_bets_carried;   // lost bets carried into the block, 0 to 9
};

// The lossy blocks of one batch, kept by a caller that wants to know where series are lost.
struct lossy_block_log {
    static constexpr std::size_t capacity = 64;
    std::array<lossy_block, capacity> blocks;
    std::size_t count = 0;
};

// The blocks booked whole since the last block that had to be walked series by series.
struct block_batch {
    std::uint64_t until_event = 0;  // series to go before the next one that must be booked on its own
    std::uint32_t wins = 0;
    std::uint32_t losses = 0;
    unsigned lost_bets_carried = 0;  // lost bets of the series in progress, 0 to 9
    std::uint64_t blocks = 0;
    lossy_block_log* lossy_blocks = nullptr;  // when set, every booked block with a lost series goes here
};

// Books a whole block into `batch` when it completes fewer series than
// batch.until_event, and counts that down. Returns false, booking nothing, when the
// block does not fit, or when it loses a series and the batch's log of such blocks is full.
constexpr bool book_whole_block(std::uint64_t mask, block_batch& batch) {
    const block_outcome outcome = count_block(mask, batch.lost_bets_carried);
    const std::uint32_t series = outcome.wins + outcome.losses;
    if (series >= batch.until_event) {
        return false;
    }
    if (outcome.losses != 0 && batch.lossy_blocks != nullptr) [[unlikely]] {
        lossy_block_log& log = *batch.lossy_blocks;
        if (log.count == log.capacity) {
            return false;
        }
        log.blocks[log.count++] = {mask, batch.wins + batch.losses, batch.lost_bets_carried};
    }
    batch.until_event -= series;
    batch.wins += outcome.wins;
    batch.losses += outcome.losses;
    batch.lost_bets_carried = outcome.lost_bets_carried;
    batch.blocks += 1;
    return true;
}

}  // namespace martingale
