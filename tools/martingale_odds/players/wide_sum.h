#pragma once

#include <cstdint>

namespace martingale::odds {

// An exact unsigned sum in 128 bits, from two 64-bit words, so that sums of series counts and
// of their squares come out the same whatever order the players are added in. Portable C++:
// no compiler's 128-bit type.
class wide_sum {
public:
    void add(std::uint64_t value) { add_words(0, value); }

    // Adds value squared.
    void add_square(std::uint64_t value);

    void add(const wide_sum& other) {
        add_words(other.high_, other.low_);
        overflowed_ = overflowed_ || other.overflowed_;
    }

    // True once the sum has passed 2^128 - 1; the words then hold it modulo 2^128.
    bool overflowed() const { return overflowed_; }
    double to_double() const { return static_cast<double>(high_) * 0x1p64 + static_cast<double>(low_); }

    std::uint64_t high() const { return high_; }
    std::uint64_t low() const { return low_; }

private:
    void add_words(std::uint64_t high, std::uint64_t low) {
        low_ += low;
        const std::uint64_t carry = low_ < low ? 1 : 0;
        std::uint64_t sum_high = high_ + high;
        bool wrapped = sum_high < high;
        sum_high += carry;
        wrapped = wrapped || sum_high < carry;
        high_ = sum_high;
        overflowed_ = overflowed_ || wrapped;
    }

    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
    bool overflowed_ = false;
};

inline void wide_sum::add_square(std::uint64_t value) {
    // value = a * 2^32 + b: value^2 = a^2 * 2^64 + 2ab * 2^32 + b^2.
    const std::uint64_t a = value >> 32;
    const std::uint64_t b = value & 0xffffffffu;
    const std::uint64_t cross = a * b;  // < 2^64; doubled and shifted by 32 below
    const std::uint64_t cross_low = cross << 33;
    const std::uint64_t cross_high = cross >> 31;
    add_words(a * a, b * b);
    add_words(cross_high, cross_low);
}

}  // namespace martingale::odds
