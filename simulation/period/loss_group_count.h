#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace martingale {

// Lost series counted together against a window's end.
inline constexpr std::uint32_t loss_group = 16;

// Of loss_group lost series that follow one another, how many lie inside a window, and
// how far the last of those lies from the lost series before the group. The count may
// fall short of all those inside only where the window reaches past the group's lanes;
// a caller counts on from where it stops.
struct losses_inside {
    std::uint32_t count;
    std::uint32_t reach;
};

// The group's gaps are `gaps[0]` to `gaps[loss_group - 1]`; a lost series lies inside
// when its distance from the lost series before the group is less than `room`. The
// distances are summed up from the gaps and all compared with `room`, with no branch
// between them, since where a window ends cannot be predicted.
constexpr losses_inside count_group_one_by_one(const std::uint16_t* gaps, std::uint32_t room) {
    std::uint32_t reach = 0;
    losses_inside inside{0, 0};
    for (std::uint32_t i = 0; i < loss_group; ++i) {
        reach += gaps[i];
        // All ones inside the window, else zero.
        const std::uint32_t in_window = 0u - static_cast<std::uint32_t>(reach < room);
        inside.count -= in_window;
        inside.reach += gaps[i] & in_window;
    }
    return inside;
}

#if defined(__SSE2__) || defined(_M_X64)
// The same in the 16-bit lanes of two SSE2 registers. The distances are summed with
// saturation, so each lane holds the distance or 65,535 when it is further; that
// compares with a room of at most 65,535 as the distance itself would. A wider room is
// taken as 65,535: the lost series it leaves out are counted by the caller's next pass.
inline losses_inside count_group_in_lanes(const std::uint16_t* gaps, std::uint32_t room) {
    const std::uint32_t lane_room = std::min<std::uint32_t>(room, std::numeric_limits<std::uint16_t>::max());
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gaps));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gaps + 8));
    // Each lane the sum of itself and all lanes below it.
    low = _mm_adds_epu16(low, _mm_slli_si128(low, 2));
    high = _mm_adds_epu16(high, _mm_slli_si128(high, 2));
    low = _mm_adds_epu16(low, _mm_slli_si128(low, 4));
    high = _mm_adds_epu16(high, _mm_slli_si128(high, 4));
    low = _mm_adds_epu16(low, _mm_slli_si128(low, 8));
    high = _mm_adds_epu16(high, _mm_slli_si128(high, 8));
    const __m128i low_top = _mm_shufflehi_epi16(low, 0xFF);
    high = _mm_adds_epu16(high, _mm_unpackhi_epi64(low_top, low_top));
    // A lane is outside the window when room less its distance is nothing.
    const __m128i rooms = _mm_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(lane_room)));
    const __m128i zero = _mm_setzero_si128();
    const __m128i low_outside = _mm_cmpeq_epi16(_mm_subs_epu16(rooms, low), zero);
    const __m128i high_outside = _mm_cmpeq_epi16(_mm_subs_epu16(rooms, high), zero);
    const auto outside = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low_outside, high_outside)));
    // The distances grow from lane to lane, so the lanes inside come first.
    const auto count = static_cast<std::uint32_t>(std::countr_zero(outside | 1u << loss_group));
    alignas(16) std::uint16_t reach[loss_group];
    _mm_store_si128(reinterpret_cast<__m128i*>(reach), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(reach + 8), high);
    return {count, count != 0 ? reach[count - 1] : 0u};
}
#endif

// Picks the lanes where there are any and the program is running.
constexpr losses_inside count_group(const std::uint16_t* gaps, std::uint32_t room) {
#if defined(__SSE2__) || defined(_M_X64)
    if (!std::is_constant_evaluated()) {
        return count_group_in_lanes(gaps, room);
    }
#endif
    return count_group_one_by_one(gaps, room);
}

}  // namespace martingale
