/*
 * Draws blocks of 64 bets in plain C++ and books them until book_whole_block refuses one, whose
 * mask goes back to the caller.
 */
#include "simulation/blocks/block_kernel.h"

namespace martingale {

namespace {

std::uint64_t next_loss_mask(draw_lanes& lanes) {
    constexpr std::size_t lanes_per_byte = 8;
    std::uint64_t mask = 0;
    // A byte of the mask at a time keeps the chains of ORs short.
    for (std::size_t byte = 0; byte < draws_per_block / lanes_per_byte; ++byte) {
        std::uint32_t bits = 0;
        for (std::size_t bit = 0; bit < lanes_per_byte; ++bit) {
            std::uint32_t& lane = lanes.doubled_states[byte * lanes_per_byte + bit];
            // The lane already holds this block's state, so its bit is read before the step;
            // stepping first would skip a block.
            bits |= (lane >> doubled_lost_bet_bit) << bit;
            lane = doubled_block_step.apply(lane);
        }
        // Widened before the shift, which reaches 56 for byte 7.
        mask |= std::uint64_t{bits} << (byte * lanes_per_byte);
    }
    return mask;
}

}  // namespace

std::uint64_t book_blocks_portable(draw_lanes& lanes, block_batch& batch) {
    // A local copy cannot alias the lanes, so its counters can stay in registers during the loop.
    block_batch booked = batch;
    std::uint64_t mask;
    do {
        mask = next_loss_mask(lanes);
    } while (book_whole_block(mask, booked));
    batch = booked;
    return mask;
}

}  // namespace martingale
