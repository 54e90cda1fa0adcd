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

// The eight digits of `below_10_8`, leading zeros included, from `out` on, in one
// store: all eight are worked out side by side in the lanes of one 64-bit word.
inline void put_eight_digits(char* out, std::uint32_t below_10_8) {
    // The upper and lower four digits in the two 32-bit lanes, the upper ones first in
    // memory (in the lower lane, as the word is stored with its low byte first).
    std::uint64_t lanes = below_10_8 / 10'000 | std::uint64_t{below_10_8 % 10'000} << 32;
    // Each lane below 10^4 into its hundreds and the rest, in 16-bit lanes. y * 5243 >> 19
    // is y / 100 for every y below 43,699, and the products stay inside their lanes.
    const std::uint64_t hundreds = (lanes * 5243 >> 19) & 0x0000'007F'0000'007Fu;
    lanes = hundreds | (lanes - hundreds * 100) << 16;
    // Each 16-bit lane below 100 into its tens and ones, in bytes: y * 103 >> 10 is y / 10
    // for every y below 179.
    const std::uint64_t tens = (lanes * 103 >> 10) & 0x000F'000F'000F'000Fu;
    lanes = tens | (lanes - tens * 10) << 8;
    const std::uint64_t characters = lanes | 0x3030'3030'3030'3030u;  // '0' in every byte
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &characters, 8);
    } else {
        for (int i = 0; i < 8; ++i) {
            out[i] = static_cast<char>(characters >> (8 * i));
        }
    }
}

// The ten digits of `value`, leading zeros included, from `out` on.
inline void put_ten_digits(char* out, std::uint32_t value) {
    put_two_digits(out, value / 100'000'000);  // 0 to 42
    put_eight_digits(out + 2, value % 100'000'000);
}

}  // namespace martingale
