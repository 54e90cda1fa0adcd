#pragma once

#include <bit>
#include <cstdint>

#include "reporting/vocabulary/simulation_constants.h"
#include "simulation/blocks/bit_count.h"
#include "simulation/blocks/block_count.h"
#include "simulation/blocks/draw_lanes.h"

namespace martingale {

// Calls found(i) for every lost series of a whole block, in order, where i counts the
// series that the block ends before that one (0 for the first). It finds them from the
// runs of losses, as count_block does, without walking the block series by series: a
// series that starts at bit s follows one series per won bet before s and the losses
// found before it. e.g. mask 0b1111'1111'1111, no carry: runs at bits 0..11 -> found(0);
// carry 5 and mask 0b1'1111 -> found(0).
template <class lost_series_sink>
constexpr void lost_series_in_block(std::uint64_t mask, unsigned lost_bets_carried, lost_series_sink&& found) {
    constexpr unsigned ten = max_bets_per_series;
    // The first run goes on from the carry.
    const auto first_run = static_cast<unsigned>(std::countr_one(mask));
    auto losses = static_cast<std::uint32_t>((lost_bets_carried + first_run) / ten);
    for (std::uint32_t i = 0; i < losses; ++i) {
        found(i);
    }
    // Every later run of ten or more starts a series afresh at its first bit.
    const std::uint64_t run_starts = mask & ~(mask << 1) & ~std::uint64_t{1};
    for (std::uint64_t long_runs = runs_of_ten(mask) & run_starts; long_runs != 0; long_runs &= long_runs - 1) {
        const auto start = static_cast<unsigned>(std::countr_zero(long_runs));
        const auto run = static_cast<unsigned>(std::countr_one(mask >> start));
        const std::uint64_t bets_before = (std::uint64_t{1} << start) - 1;
        const auto series_before = static_cast<std::uint32_t>(count_ones(~mask & bets_before)) + losses;
        for (std::uint32_t k = 0; k < run / ten; ++k) {
            found(series_before + k);
        }
        losses += run / ten;
    }
}

}  // namespace martingale
