#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simulation/blocks/block_batch.h"
#include "simulation/blocks/draw_lanes.h"

namespace martingale {

// The block kernel in plain C++, written so that compilers vectorise it: the lost-bet
// bits go into bytes and the lanes advance in loops of their own, with no chain from
// one lane to the next. It is inlined into each kernel that uses it, so it is built
// for that kernel's target. `step` is doubled_block_step.
namespace generic_kernel {

// Multiplying eight bytes of 0 or 1 by this gathers byte j into bit 56 + j: the
// partial products land on distinct bits, so none carries into the top byte.
inline constexpr std::uint64_t byte_gather =
    std::endian::native == std::endian::little ? 0x0102'0408'1020'4080u : 0x8040'2010'0804'0201u;
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

[[gnu::always_inline]] inline std::uint64_t next_loss_mask(draw_lanes& lanes, lcg_step step) {
    constexpr std::size_t bytes_per_word = 8;
    alignas(bytes_per_word) unsigned char lost[draws_per_block];
    for (std::size_t i = 0; i < draws_per_block; ++i) {
        lost[i] = static_cast<unsigned char>(lanes.doubled_states[i] >> doubled_lost_bet_bit);
    }
    for (std::uint32_t& lane : lanes.doubled_states) {
        lane = step.apply(lane);
    }
    std::uint64_t mask = 0;
    for (std::size_t word = 0; word < draws_per_block / bytes_per_word; ++word) {
        std::uint64_t bytes;
        std::memcpy(&bytes, lost + word * bytes_per_word, sizeof bytes);
        mask |= (bytes * byte_gather) >> 56 << (word * bytes_per_word);
    }
    return mask;
}

[[gnu::always_inline]] inline std::uint64_t book_blocks(draw_lanes& lanes, block_batch& batch, lcg_step step) {
    block_batch booked = batch;
    std::uint64_t mask;
    do {
        mask = next_loss_mask(lanes, step);
    } while (book_whole_block(mask, booked));
    batch = booked;
    return mask;
}

}  // namespace generic_kernel

}  // namespace martingale
