#pragma once

#include <cstdint>

namespace martingale {

// The affine map that advances the generator by some number of draws:
// state' = multiplier * state + increment (mod 2^32).
struct lcg_step {
    std::uint32_t multiplier;
    std::uint32_t increment;

    constexpr std::uint32_t apply(std::uint32_t state) const { return multiplier * state + increment; }
};

// Linear congruential generator with one 32-bit state word and 15-bit draws:
//   state := 214013 * state + 2531011 (mod 2^32), draw = bits 16..30 of the new state.
class random_source {
public:
    static constexpr std::uint32_t multiplier = 214013;
    static constexpr std::uint32_t increment = 2531011;
    static constexpr std::uint32_t draw_shift = 16;
    static constexpr std::uint32_t draw_mask = 0x7FFF;

    constexpr void seed(std::uint32_t value) { state_ = value; }

    constexpr std::uint32_t draw() {
        state_ = multiplier * state_ + increment;
        return (state_ >> draw_shift) & draw_mask;
    }

    // Same as `draws` calls of draw(), in O(log draws).
    constexpr void advance(std::uint64_t draws) { state_ = step_of(draws).apply(state_); }

    constexpr std::uint32_t state() const { return state_; }

    // The map for `draws` steps: multiplier^n and increment * (multiplier^(n-1) + ... + 1).
    // Composes the one-step map with itself by repeated squaring, much like fast
    // exponentiation (Brown, "Random Number Generation with Arbitrary Stride", 1994).
    static constexpr lcg_step step_of(std::uint64_t draws) {
        lcg_step total{1, 0};
        lcg_step square{multiplier, increment};
        for (; draws != 0; draws >>= 1) {
            if ((draws & 1) != 0) {
                total = {total.multiplier * square.multiplier, square.apply(total.increment)};
            }
            square = {square.multiplier * square.multiplier, (square.multiplier + 1) * square.increment};
        }
        return total;
    }

private:
    std::uint32_t state_ = 1;
};

}  // namespace martingale
