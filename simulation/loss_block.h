#pragma once

#include <bit>
#include <cstdint>

#include "simulation/draw_lanes.h"
#include "simulation/series_simulation.h"

namespace martingale {

// The series that a block of draws completes, read from its loss mask. Every clear bit
// is a won bet and so ends a won series; a lost series is a run of ten set bits
// counted from the start of a series. The lost bets of the series still in progress,
// 0 to 9, carry from one block to the next.
struct block_outcome {
    std::uint32_t wins;
    std::uint32_t losses;
    unsigned lost_bets_carried;  // lost bets of the series in progress after the block
};

// Bit i is set when bits i..i+9 are all set: a run of at least ten losses starts at i.
// e.g. 0b0111'1111'1110 -> 0b0000'0000'0010 (bits 1..10 set).
constexpr std::uint64_t runs_of_ten(std::uint64_t mask) {
    std::uint64_t run = mask & (mask >> 1);  // runs of 2
    run &= run >> 2;                         // runs of 4
    run &= run >> 4;                         // runs of 8
    return run & (run >> 2);                 // runs of 10
}

// count_block for a block in which some series is lost.
constexpr block_outcome count_block_with_losses(std::uint64_t mask, unsigned lost_bets_carried) {
    constexpr unsigned ten = max_bets_per_series;
    const auto wins = static_cast<std::uint32_t>(std::popcount(~mask));
    if (wins == 0) {
        const unsigned lost_bets = lost_bets_carried + static_cast<unsigned>(draws_per_block);
        return {0, lost_bets / ten, lost_bets % ten};
    }
    // The first run goes on from the carry; every later run starts a series afresh and
    // loses one series per ten of its bets. Pass k of the loop counts the runs of at
    // least 10k losses by their first bit, so a run of r losses counts r / 10 times.
    const auto first_run = static_cast<unsigned>(std::countr_one(mask));
    auto losses = static_cast<std::uint32_t>((lost_bets_carried + first_run) / ten);
    const std::uint64_t run_starts = mask & ~(mask << 1) & ~std::uint64_t{1};
    for (std::uint64_t long_runs = runs_of_ten(mask); long_runs != 0; long_runs &= long_runs >> ten) {
        losses += static_cast<std::uint32_t>(std::popcount(long_runs & run_starts));
    }
    return {wins, losses, static_cast<unsigned>(std::countl_one(mask)) % ten};
}

// Counts the series of a whole block. `lost_bets_carried` is the number of bets the
// series in progress has already lost, 0 to 9.
constexpr block_outcome count_block(std::uint64_t mask, unsigned lost_bets_carried) {
    const std::uint64_t won_bets = ~mask;
    // The run of losses at the start of the block continues the carried one.
    const auto first_run = static_cast<unsigned>(std::countr_zero(won_bets));
    const bool series_lost = (runs_of_ten(mask) != 0) | (lost_bets_carried + first_run >= max_bets_per_series);
    if (series_lost) [[unlikely]] {
        return count_block_with_losses(mask, lost_bets_carried);
    }
    // The last run, shorter than ten, carries over.
    return {static_cast<std::uint32_t>(std::popcount(won_bets)), 0, static_cast<unsigned>(std::countl_zero(won_bets))};
}

// The blocks booked whole since the last block that had to be walked bet by bet.
struct block_run {
    std::uint64_t until_event = 0;  // series to go before the next one that must be booked on its own
    std::uint32_t wins = 0;
    std::uint32_t losses = 0;
    unsigned lost_bets_carried = 0;  // lost bets of the series in progress, 0 to 9
    std::uint64_t blocks = 0;
};

// Books a whole block into `run` when it completes fewer series than run.until_event,
// and counts that down. Returns false, booking nothing, when the block does not fit.
constexpr bool book_whole_block(std::uint64_t mask, block_run& run) {
    const block_outcome outcome = count_block(mask, run.lost_bets_carried);
    const std::uint32_t series = outcome.wins + outcome.losses;
    if (series >= run.until_event) {
        return false;
    }
    run.until_event -= series;
    run.wins += outcome.wins;
    run.losses += outcome.losses;
    run.lost_bets_carried = outcome.lost_bets_carried;
    run.blocks += 1;
    return true;
}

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
            lost_bets_carried += losses_ahead;  // the series goes on in the next block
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
