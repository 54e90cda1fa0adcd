#pragma once

#include <cstdint>

#include "simulation/blocks/draw_lanes.h"
#include "simulation/random_source.h"
#include "simulation/series_simulation.h"

namespace martingale {

// A bet is lost when bit 30 of the state is set, and in a linear congruential
// generator modulo 2^32 bits 0..k of the state repeat every 2^(k+1) draws. So every
// 2^31 draws the draws start over, bit 31 aside, which no draw shows; if a series
// also ends on the last of them, the series start over too and repeat for ever.
inline constexpr std::uint64_t draws_per_period = std::uint64_t{1} << 31;
inline constexpr std::uint64_t blocks_per_period = draws_per_period / draws_per_block;
inline constexpr std::uint32_t state_after_period = random_source::step_of(draws_per_period).apply(initial_seed);
static_assert(state_after_period == (std::uint32_t{1} << 31) + 1);

// Whether the series start over, once a period's draws from initial_seed have been used:
// the generator is at state_after_period and no series is in progress.
constexpr bool period_closes(std::uint32_t state, unsigned lost_bets_carried) {
    return state == state_after_period && lost_bets_carried == 0;
}

// The test of period_closes, or a stand-in for it.
using period_test = bool (*)(std::uint32_t state, unsigned lost_bets_carried);

}  // namespace martingale
