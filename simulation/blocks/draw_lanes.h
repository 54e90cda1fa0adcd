#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "simulation/random_source.h"

namespace martingale {

// A block is 64 consecutive draws; its loss mask has bit i set when draw i of the
// block loses its bet.
inline constexpr std::size_t draws_per_block = 64;

// A bet is lost exactly when bit 30 of the new state is set: draw > 16383 means bit 14
// of the draw, which is bit 30 of the state.
inline constexpr std::uint32_t lost_bet_bit = 30;

// The lost-bet bit of a doubled state (see draw_lanes): its sign bit.
inline constexpr std::uint32_t doubled_lost_bet_bit = lost_bet_bit + 1;

// 64 generator states, one per draw of a block, each kept doubled (shifted left by one,
// modulo 2^32) so that the lost-bet bit is the sign bit. Doubling commutes with the
// generator: 2 * (a * s + c) = a * (2 * s) + 2 * c (mod 2^32), and bit 31 of the state
// never reaches a draw, so nothing that a draw needs is lost.
//
// Lane i gives draw i. Stepping every lane by 64 draws at once yields the next block;
// the lanes do not depend on each other, so they advance in parallel.
struct draw_lanes {
    std::array<std::uint32_t, draws_per_block> doubled_states;

    friend bool operator==(const draw_lanes&, const draw_lanes&) = default;
};

inline constexpr lcg_step block_step = random_source::step_of(draws_per_block);
inline constexpr lcg_step doubled_block_step{block_step.multiplier, 2 * block_step.increment};

// The lanes of the block whose first draw follows `state`.
constexpr draw_lanes lanes_after(std::uint32_t state) {
    draw_lanes lanes{};
    random_source source;
    source.seed(state);
    for (auto& lane : lanes.doubled_states) {
        source.draw();
        lane = 2 * source.state();
    }
    return lanes;
}

}  // namespace martingale
