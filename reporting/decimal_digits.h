#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace martingale {

// Decimal digits of unsigned 32-bit numbers, worked out without a loop: pairs of digits
// from a table, the parts of a number found by division by constants.

// "00", "01", ..., "99": the two digits of every number below 100.
inline constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

inline constexpr std::array<std::uint32_t, 10> powers_of_ten{1,      10,      100,      1000,      10000,
                                                             100000, 1000000, 10000000, 100000000, 1000000000};

// The most digits an unsigned 32-bit number has: 4294967295.
inline constexpr std::size_t max_digits = 10;

// The number of decimal digits of `value`, 1 to 10. A number of b bits has
// floor(b * log10(2)) or one more digits; 1233 / 4096 is log10(2) to four places.
// For example 1000 has 10 bits: 10 * 1233 >> 12 = 3, and 1000 >= 10^3, so 4 digits.
inline std::size_t decimal_length(std::uint32_t value) {
    value |= 1;  // 0 has one digit, as 1 has
    const std::size_t guess = static_cast<std::size_t>(std::bit_width(value)) * 1233 >> 12;
    return guess + (value >= powers_of_ten[guess] ? 1 : 0);
}

// The two digits of `below_100` at `out`.
inline void put_two_digits(char* out, std::uint32_t below_100) { std::memcpy(out, &digit_pairs[2 * below_100], 2); }

// The four digits of `below_10000`, leading zeros included, from `out` on.
inline void put_four_digits(char* out, std::uint32_t below_10000) {
    put_two_digits(out, below_10000 / 100);
    put_two_digits(out + 2, below_10000 % 100);
}

// The eight digits of `below_10_8`, leading zeros included, from `out` on. The two
// halves are worked out independently of one another.
inline void put_eight_digits(char* out, std::uint32_t below_10_8) {
    put_four_digits(out, below_10_8 / 10'000);
    put_four_digits(out + 4, below_10_8 % 10'000);
}

// The ten digits of `value`, leading zeros included, from `out` on.
inline void put_ten_digits(char* out, std::uint32_t value) {
    put_two_digits(out, value / 100'000'000);  // 0 to 42
    put_eight_digits(out + 2, value % 100'000'000);
}

}  // namespace martingale
