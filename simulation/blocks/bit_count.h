#pragma once

#include <bit>
#include <cstdint>

namespace martingale {

// The number of set bits. g++ builds std::popcount as a call into its runtime library
// where the target has no POPCNT instruction, once per block; it builds this
// branch-free form inline there, and recognises it as POPCNT where the target has one.
// clang expands std::popcount inline everywhere but keeps this form as it stands.
constexpr int count_ones(std::uint64_t bits) {
#if defined(__clang__)
    return std::popcount(bits);
#else
    bits -= (bits >> 1) & 0x5555'5555'5555'5555u;
    bits = (bits & 0x3333'3333'3333'3333u) + ((bits >> 2) & 0x3333'3333'3333'3333u);
    bits = (bits + (bits >> 4)) & 0x0F0F'0F0F'0F0F'0F0Fu;
    return static_cast<int>((bits * 0x0101'0101'0101'0101u) >> 56);
#endif
}

}  // namespace martingale
