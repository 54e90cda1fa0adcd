#pragma once

#include <bit>
#include <cstdint>

#include "reporting/vocabulary/simulation_constants.h"
#include "simulation/blocks/bit_count.h"
#include "simulation/blocks/draw_lanes.h"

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
    const auto wins = static_cast<std::uint32_t>(count_ones(~mask));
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
        losses += static_cast<std::uint32_t>(count_ones(long_runs & run_starts));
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
    return {static_cast<std::uint32_t>(count_ones(won_bets)), 0, static_cast<unsigned>(std::countl_zero(won_bets))};
}

}  // namespace martingale
