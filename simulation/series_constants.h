/*
 * Fixes at compile time the seed, odds, length and cost of a series, and the reporting interval.
 */
#pragma once

#include <cstdint>

namespace martingale {

inline constexpr std::uint32_t initial_seed = 1;
inline constexpr std::uint32_t max_bets_per_series = 10;
inline constexpr std::uint32_t win_limit = 16383;         // draws 0..16383 win, 16384..32767 lose
// Equals 2^max_bets_per_series - 1, here 2^10 - 1, so change both together.
inline constexpr std::uint32_t lost_series_units = 1023;  // 1 + 2 + 4 + ... + 512
inline constexpr std::uint32_t report_interval = 10000;

}  // namespace martingale
