#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "reporting/decimal_digits.h"
#include "reporting/vocabulary/instruction_sets.h"

#if MARTINGALE_HAS_SSE2
#include <emmintrin.h>
#endif

namespace martingale {

// Where the last eight characters of each of four numbers stand in a line, and which
// values of each number change nothing but those eight characters.
struct last_eight_places {
    // The values that keep every character before the last eight: first_value to
    // first_value + span, in 32-bit arithmetic, the span with its top bit flipped (as
    // the signed comparison of SSE2 takes it).
    alignas(16) std::array<std::uint32_t, 4> first_value{};
    alignas(16) std::array<std::uint32_t, 4> flipped_span{};
    // The sign, as a mask of all ones when negative, and that mask plus the magnitude's
    // digits above the last eight (a multiple of 10^8): (value ^ sign_mask) -
    // sign_and_above_eight is the value's last eight digits.
    alignas(16) std::array<std::uint32_t, 4> sign_mask{};
    alignas(16) std::array<std::uint32_t, 4> sign_and_above_eight{};
    // Of the eight characters: all ones in the bytes of the number's digits, and the
    // characters that stay (a shorter number's sign and label) with '0' over the
    // digits, which turns a digit's value into its character. Both are the bytes in the
    // order they stand in the line.
    alignas(16) std::array<std::uint64_t, 4> digit_bytes{};
    alignas(16) std::array<std::uint64_t, 4> kept_bytes{};
    // Where the eight characters start in the line.
    std::array<std::uint32_t, 4> start{};
};

// Writes the last eight characters of each of the four values at their places in
// `line`: the value's last eight digits, leading zeros included, in the bytes of its
// digits, and the kept characters in the others. Returns false, writing nothing, when a
// value lies outside the values of its place. This form works out one number after
// the other, on any processor.
inline bool put_last_eight_one_by_one(char* line, const last_eight_places& places, std::int32_t first,
                                      std::int32_t second, std::int32_t third, std::int32_t fourth) {
    const std::array<std::uint32_t, 4> values{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second),
                                              static_cast<std::uint32_t>(third), static_cast<std::uint32_t>(fourth)};
    for (std::size_t i = 0; i < 4; ++i) {
        if (values[i] - places.first_value[i] > (places.flipped_span[i] ^ 0x8000'0000u)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        std::array<char, 8> digits;
        put_eight_digits(digits.data(), (values[i] ^ places.sign_mask[i]) - places.sign_and_above_eight[i]);
        std::uint64_t characters;
        std::memcpy(&characters, digits.data(), 8);
        characters = (characters & places.digit_bytes[i]) | places.kept_bytes[i];
        std::memcpy(line + places.start[i], &characters, 8);
    }
    return true;
}

#if MARTINGALE_HAS_SSE2
// `value` in every 16-bit lane, hidden from the compiler's view of constants: a product
// with it is then one multiplication, which the compiler would otherwise turn into a
// chain of shifts and additions that takes longer and more instructions.
inline __m128i opaque_16_bit_lanes(short value) {
    __m128i lanes = _mm_set1_epi16(value);
#if defined(__GNUC__)
    __asm__("" : "+x"(lanes));
#endif
    return lanes;
}

// The same, the four worked out together in the lanes of SSE2 registers.
inline bool put_last_eight_in_lanes(char* line, const last_eight_places& places, std::int32_t first,
                                    std::int32_t second, std::int32_t third, std::int32_t fourth) {
    const auto load = [](const auto& lanes) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data())); };
    const __m128i values = _mm_setr_epi32(first, second, third, fourth);
    // value - first_value > span, unsigned: SSE2 compares signed, so both sides have
    // their top bit flipped.
    const __m128i top_bit = _mm_set1_epi32(static_cast<int>(0x8000'0000u));
    const __m128i offset = _mm_xor_si128(_mm_sub_epi32(values, load(places.first_value)), top_bit);
    const __m128i outside = _mm_cmpgt_epi32(offset, load(places.flipped_span));
    if (_mm_movemask_epi8(outside) != 0) {
        return false;
    }
    const __m128i last_eight =
        _mm_sub_epi32(_mm_xor_si128(values, load(places.sign_mask)), load(places.sign_and_above_eight));
    // Each below 10^8 into its upper and lower four digits: x * 109,951,163 >> 40 is
    // x / 10^4 for every x below 10^8. The even lanes, then the odd ones, in 64 bits.
    const __m128i reciprocal = _mm_set1_epi32(109'951'163);
    const __m128i even_upper = _mm_srli_epi64(_mm_mul_epu32(last_eight, reciprocal), 40);
    const __m128i odd_upper =
        _mm_slli_epi64(_mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(last_eight, 32), reciprocal), 40), 32);
    const __m128i upper = _mm_or_si128(even_upper, odd_upper);
    // x - upper * 10^4 is below 10^4, so its low 16 bits are all of it.
    const __m128i lower = _mm_sub_epi16(last_eight, _mm_mullo_epi16(upper, _mm_set1_epi16(10'000)));
    // The upper and lower four digits of each number, in 16-bit lanes, in that order.
    const __m128i fours = _mm_or_si128(upper, _mm_slli_epi32(lower, 16));
    // Each below 10^4 into its hundreds and the rest: y * 5243 >> 19 is y / 100 for every
    // y below 43,699.
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);
    const __m128i rest = _mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, opaque_16_bit_lanes(100)));
    // The pairs of digits in the order they are written: the first two numbers, then
    // the last two. Each pair below 100 into its tens and ones, in bytes: x * 6554 >> 16 is
    // x / 10 for every x below 16,389. The tens in the first byte and the ones, x - 10 *
    // tens, in the second are tens + 256 * (x - 10 * tens) = 256 * x - 2559 * tens,
    // worked out modulo 2^16. The digits' values become characters with the kept bytes.
    const auto put_two_numbers = [&](__m128i pairs, std::size_t number) {
        const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
        const __m128i digits =
            _mm_add_epi16(_mm_slli_epi16(pairs, 8), _mm_mullo_epi16(tens, opaque_16_bit_lanes(-2559)));
        const __m128i characters = _mm_or_si128(
            _mm_and_si128(digits, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&places.digit_bytes[number]))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(&places.kept_bytes[number])));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + places.start[number]), characters);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + places.start[number + 1]),
                         _mm_unpackhi_epi64(characters, characters));
    };
    put_two_numbers(_mm_unpacklo_epi16(hundreds, rest), 0);
    put_two_numbers(_mm_unpackhi_epi16(hundreds, rest), 2);
    return true;
}
#endif

// Picks the lanes where there are any.
inline bool put_last_eight_four_times(char* line, const last_eight_places& places, std::int32_t first,
                                      std::int32_t second, std::int32_t third, std::int32_t fourth) {
#if MARTINGALE_HAS_SSE2
    return put_last_eight_in_lanes(line, places, first, second, third, fourth);
#else
    return put_last_eight_one_by_one(line, places, first, second, third, fourth);
#endif
}

}  // namespace martingale
