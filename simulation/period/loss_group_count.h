#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "reporting/vocabulary/instruction_sets.h"
#include "simulation/period/lost_series_table.h"

#if MARTINGALE_HAS_SSE2
#include <emmintrin.h>
#endif

namespace martingale {

// Lost series counted together against a window's end.
inline constexpr std::uint32_t loss_group = 16;

// The longest window whose lost series are told from the 16 bits kept of their positions.
inline constexpr std::uint32_t widest_group_window = 32'768;

// Whether the lost series whose position modulo 2^16 is `low_position` lies before
// `end`: its position less the end, taken as a signed 16-bit number, is negative. That
// is exact for every position from 32,768 before the end to 32,767 after it, so for
// every lost series of a window of at most widest_group_window series that ends at
// `end`, and for the first lost series at or after the end, which lies at most
// widest_loss_gap past the lost series before it (or the period's start), and so at
// most 32,767 past the end.
static_assert(widest_group_window <= 32'768 && widest_loss_gap <= 32'767);
constexpr bool lies_before(std::uint16_t low_position, std::uint32_t end) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low_position - end)) < 0;
}

// Of loss_group lost series that follow one another, from the first at or after the
// start of a window of at most widest_group_window series, how many lie before the
// window's `end`, counted up to the first that does not: the lanes after that one may
// lie too far past the end to be told. The positions are all compared with the end,
// with no branch between them, since where a window ends cannot be predicted.
constexpr std::uint32_t count_group_one_by_one(const std::uint16_t* low_positions, std::uint32_t end) {
    std::uint32_t count = 0;
    std::uint32_t all_before = 1;
    for (std::uint32_t i = 0; i < loss_group; ++i) {
        all_before &= lies_before(low_positions[i], end) ? 1u : 0u;
        count += all_before;
    }
    return count;
}

#if MARTINGALE_HAS_SSE2
// The same in the 16-bit lanes of two SSE2 registers: each position less the end, packed
// to bytes with signed saturation, which keeps each lane's sign, and the signs taken as
// one mask whose trailing ones are the lanes before the end.
inline std::uint32_t count_group_in_lanes(const std::uint16_t* low_positions, std::uint32_t end) {
    const __m128i ends = _mm_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(end)));
    const __m128i low = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low_positions)), ends);
    const __m128i high = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low_positions + 8)), ends);
    const auto before = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    return static_cast<std::uint32_t>(std::countr_one(before));
}
#endif

// Picks the lanes where there are any and the program is running.
constexpr std::uint32_t count_group(const std::uint16_t* low_positions, std::uint32_t end) {
#if MARTINGALE_HAS_SSE2
    if (!std::is_constant_evaluated()) {
        return count_group_in_lanes(low_positions, end);
    }
#endif
    return count_group_one_by_one(low_positions, end);
}

// Lost series counted together against the ends of two windows, one after the other:
// twice as many lanes, so that one pass over the same positions counts both windows.
inline constexpr std::uint32_t wide_loss_group = 2 * loss_group;

// The same count as count_group_one_by_one over wide_loss_group lost series.
constexpr std::uint32_t count_wide_group_one_by_one(const std::uint16_t* low_positions, std::uint32_t end) {
    const std::uint32_t first = count_group_one_by_one(low_positions, end);
    return first < loss_group ? first : first + count_group_one_by_one(low_positions + loss_group, end);
}

#if MARTINGALE_HAS_SSE2
// The same in four SSE2 registers, the two masks of sixteen lanes joined into one.
inline std::uint32_t count_wide_group_in_lanes(const std::uint16_t* low_positions, std::uint32_t end) {
    const __m128i ends = _mm_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(end)));
    const auto signs_of = [&](const std::uint16_t* from) {
        const __m128i low = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), ends);
        const __m128i high = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8)), ends);
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    };
    const std::uint32_t before = signs_of(low_positions) | signs_of(low_positions + loss_group) << 16;
    return static_cast<std::uint32_t>(std::countr_one(before));
}
#endif

// Picks the lanes where there are any and the program is running.
constexpr std::uint32_t count_wide_group(const std::uint16_t* low_positions, std::uint32_t end) {
#if MARTINGALE_HAS_SSE2
    if (!std::is_constant_evaluated()) {
        return count_wide_group_in_lanes(low_positions, end);
    }
#endif
    return count_wide_group_one_by_one(low_positions, end);
}

}  // namespace martingale
