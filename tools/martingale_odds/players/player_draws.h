#pragma once

#include <Random123/philox.h>

#include <cstdint>

namespace martingale::odds {

// The random draws of one player: Philox4x64-10 keyed by the seed, counting through the
// player's own counters (player index, block of four draws). A player's draws depend on the
// seed and the player's index alone, whichever thread plays it and in whatever order.
class player_draws {
public:
    player_draws(std::uint64_t seed, std::uint64_t player)
        : key_{{seed, 0}}, counter_{{player, 0, 0, 0}}, block_(philox_(counter_, key_)) {}

    // 64 uniform random bits.
    std::uint64_t next_bits() {
        if (position_ == 4) {
            ++counter_[1];
            block_ = philox_(counter_, key_);
            position_ = 0;
        }
        return block_[position_++];
    }

    // A uniform number strictly between 0 and 1: the middle of one of 2^53 equal steps.
    double next_open_unit() {
        constexpr double step = 0x1p-53;
        return (static_cast<double>(next_bits() >> 11) + 0.5) * step;
    }

    // A uniform integer from 0 to bound - 1 (bound >= 1), without bias: draws that fall in
    // the last, incomplete run of bound values below 2^64 are drawn again.
    std::uint64_t next_below(std::uint64_t bound) {
        if ((bound & (bound - 1)) == 0) {
            return next_bits() & (bound - 1);
        }
        const std::uint64_t incomplete = (0 - bound) % bound;  // 2^64 mod bound
        for (;;) {
            const std::uint64_t bits = next_bits();
            if (bits >= incomplete) {
                return bits % bound;
            }
        }
    }

private:
    r123::Philox4x64 philox_;
    r123::Philox4x64::key_type key_;
    r123::Philox4x64::ctr_type counter_;
    r123::Philox4x64::ctr_type block_;
    unsigned position_ = 0;
};

}  // namespace martingale::odds
