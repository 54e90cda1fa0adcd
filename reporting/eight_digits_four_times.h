#pragma once

#include <array>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "reporting/decimal_digits.h"

namespace martingale {

// The eight digits of each of four numbers below 10^8, leading zeros included, each from
// its own place on: what put_eight_digits writes for each of them. On x86-64 the four are
// worked out together in the 16-bit lanes of two SSE2 registers; elsewhere one after the
// other.
inline void put_eight_digits_four_times(const std::array<char*, 4>& out, const std::array<std::uint32_t, 4>& value) {
#if defined(__SSE2__) || defined(_M_X64)
    // The upper and lower four digits of each number, in 16-bit lanes, in that order.
    const auto upper = [&](std::size_t i) { return static_cast<short>(value[i] / 10'000); };
    const auto lower = [&](std::size_t i) { return static_cast<short>(value[i] % 10'000); };
    const __m128i fours =
        _mm_setr_epi16(upper(0), lower(0), upper(1), lower(1), upper(2), lower(2), upper(3), lower(3));
    // Each below 10^4 into its hundreds and the rest: y * 5243 >> 19 is y / 100 for every
    // y below 43,699.
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);
    const __m128i rest = _mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
    // The pairs of digits in the order they are written: the first two numbers, then
    // the last two. Each pair below 100 into its tens and ones, in bytes: x * 6554 >> 16 is
    // x / 10 for every x below 16,389.
    const auto put_two_numbers = [](__m128i pairs, char* first, char* second) {
        const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
        const __m128i ones = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
        const __m128i characters = _mm_or_si128(_mm_or_si128(tens, _mm_slli_epi16(ones, 8)), _mm_set1_epi8('0'));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(first), characters);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(second), _mm_srli_si128(characters, 8));
    };
    put_two_numbers(_mm_unpacklo_epi16(hundreds, rest), out[0], out[1]);
    put_two_numbers(_mm_unpackhi_epi16(hundreds, rest), out[2], out[3]);
#else
    for (std::size_t i = 0; i < 4; ++i) {
        put_eight_digits(out[i], value[i]);
    }
#endif
}

}  // namespace martingale
