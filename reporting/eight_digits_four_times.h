#pragma once

#include <array>
#include <cstddef>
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

// The same for two lines of the same places, one number after the other: writes both,
// or nothing when any of the eight values lies outside the values of its place.
inline bool put_last_eight_of_two_lines_one_by_one(char* first_line, char* second_line, const last_eight_places& places,
                                                   const std::array<std::int32_t, 4>& first,
                                                   const std::array<std::int32_t, 4>& second) {
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t span = places.flipped_span[i] ^ 0x8000'0000u;
        if (static_cast<std::uint32_t>(first[i]) - places.first_value[i] > span ||
            static_cast<std::uint32_t>(second[i]) - places.first_value[i] > span) {
            return false;
        }
    }
    put_last_eight_one_by_one(first_line, places, first[0], first[1], first[2], first[3]);
    put_last_eight_one_by_one(second_line, places, second[0], second[1], second[2], second[3]);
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

// The places of last_eight_places loaded into SSE2 registers once, so that the lines of
// a step, written one after the other, use them with no load between the lines.
class last_eight_lanes {
public:
    explicit last_eight_lanes(const last_eight_places& places)
        : first_value_{load(places.first_value)},
          flipped_span_{load(places.flipped_span)},
          sign_mask_{load(places.sign_mask)},
          sign_and_above_eight_{load(places.sign_and_above_eight)},
          first_digit_bytes_{load(places.digit_bytes, 0)},
          second_digit_bytes_{load(places.digit_bytes, 2)},
          first_kept_bytes_{load(places.kept_bytes, 0)},
          second_kept_bytes_{load(places.kept_bytes, 2)},
          start_{places.start} {}

    // All ones in the lanes of the values that lie outside the values of their places:
    // value - first_value > span, unsigned. SSE2 compares signed, so both sides have their
    // top bit flipped.
    __m128i outside(__m128i values) const {
        const __m128i top_bit = _mm_set1_epi32(static_cast<int>(0x8000'0000u));
        return _mm_cmpgt_epi32(_mm_xor_si128(_mm_sub_epi32(values, first_value_), top_bit), flipped_span_);
    }

    // Writes the last eight characters of each of the four values at their places in
    // `line`, the values inside the values of their places.
    void put(char* line, __m128i values) const {
        const __m128i last_eight = _mm_sub_epi32(_mm_xor_si128(values, sign_mask_), sign_and_above_eight_);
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
        // Each below 10^4 into its hundreds and the rest: y * 5243 >> 19 is y / 100 for
        // every y below 43,699.
        const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);
        const __m128i rest = _mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, opaque_16_bit_lanes(100)));
        put_two_numbers(line + start_[0], line + start_[1], _mm_unpacklo_epi16(hundreds, rest), first_digit_bytes_,
                        first_kept_bytes_);
        put_two_numbers(line + start_[2], line + start_[3], _mm_unpackhi_epi16(hundreds, rest), second_digit_bytes_,
                        second_kept_bytes_);
    }

private:
    template <class lanes_type>
    static __m128i load(const lanes_type& lanes, std::size_t from = 0) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data() + from));
    }

    // Two numbers, their pairs of digits in the order they are written, at `first` and
    // `second`, with the digit and kept bytes of both. Each pair below 100 into its tens
    // and ones, in bytes: x * 6554 >> 16 is x / 10 for every x below 16,389. The tens in
    // the first byte and the ones, x - 10 * tens, in the second are tens + 256 * (x - 10 *
    // tens) = 256 * x - 2559 * tens, worked out modulo 2^16. The digits' values become
    // characters with the kept bytes.
    static void put_two_numbers(char* first, char* second, __m128i pairs, __m128i digit_bytes, __m128i kept_bytes) {
        const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
        const __m128i digits =
            _mm_add_epi16(_mm_slli_epi16(pairs, 8), _mm_mullo_epi16(tens, opaque_16_bit_lanes(-2559)));
        const __m128i characters = _mm_or_si128(_mm_and_si128(digits, digit_bytes), kept_bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(first), characters);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(second), _mm_unpackhi_epi64(characters, characters));
    }

    __m128i first_value_;
    __m128i flipped_span_;
    __m128i sign_mask_;
    __m128i sign_and_above_eight_;
    __m128i first_digit_bytes_;   // of numbers 0 and 1
    __m128i second_digit_bytes_;  // of numbers 2 and 3
    __m128i first_kept_bytes_;
    __m128i second_kept_bytes_;
    std::array<std::uint32_t, 4> start_;
};

// The same, the four worked out together in the lanes of SSE2 registers.
inline bool put_last_eight_in_lanes(char* line, const last_eight_places& places, std::int32_t first,
                                    std::int32_t second, std::int32_t third, std::int32_t fourth) {
    const last_eight_lanes lanes{places};
    const __m128i values = _mm_setr_epi32(first, second, third, fourth);
    if (_mm_movemask_epi8(lanes.outside(values)) != 0) {
        return false;
    }
    lanes.put(line, values);
    return true;
}

// The same for two lines of the same places: writes both, or nothing when any of the
// eight values lies outside the values of its place.
inline bool put_last_eight_of_two_lines_in_lanes(char* first_line, char* second_line, const last_eight_places& places,
                                                 const std::array<std::int32_t, 4>& first,
                                                 const std::array<std::int32_t, 4>& second) {
    const last_eight_lanes lanes{places};
    const __m128i first_values = _mm_setr_epi32(first[0], first[1], first[2], first[3]);
    const __m128i second_values = _mm_setr_epi32(second[0], second[1], second[2], second[3]);
    if (_mm_movemask_epi8(_mm_or_si128(lanes.outside(first_values), lanes.outside(second_values))) != 0) {
        return false;
    }
    lanes.put(first_line, first_values);
    lanes.put(second_line, second_values);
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

// Picks the lanes where there are any.
inline bool put_last_eight_of_two_lines(char* first_line, char* second_line, const last_eight_places& places,
                                        const std::array<std::int32_t, 4>& first,
                                        const std::array<std::int32_t, 4>& second) {
#if MARTINGALE_HAS_SSE2
    return put_last_eight_of_two_lines_in_lanes(first_line, second_line, places, first, second);
#else
    return put_last_eight_of_two_lines_one_by_one(first_line, second_line, places, first, second);
#endif
}

}  // namespace martingale
