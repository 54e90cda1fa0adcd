#pragma once

#include <cstdint>

namespace martingale {

// The rules of a series and of the program's lines.
inline constexpr std::uint32_t initial_seed = 1;
inline constexpr std::uint32_t max_bets_per_series = 10;
inline constexpr std::uint32_t win_limit = 16383;         // draws 0..16383 win, 16384..32767 lose
inline constexpr std::uint32_t lost_series_units = 1023;  // 1 + 2 + 4 + ... + 512
inline constexpr std::uint32_t report_interval = 10000;

// A bet is lost when bit 30 of the state is set, and in a linear congruential
// generator modulo 2^32 bits 0..k of the state repeat every 2^(k+1) draws. So every
// 2^31 draws the draws start over, bit 31 aside, which no draw shows. From initial_seed
// the last of them ends a series, so the series start over too and repeat for ever:
// one period is this many draws and series, and the series it wins and loses.
inline constexpr std::uint64_t draws_per_period = std::uint64_t{1} << 31;
inline constexpr std::uint32_t series_per_period = 1'074'791'487;
inline constexpr std::uint32_t wins_per_period = std::uint32_t{1} << 30;
inline constexpr std::uint32_t losses_per_period = 1'049'663;
inline constexpr std::int32_t capital_per_period = -63'425;  // 2^30 - 1023 * 1,049,663
static_assert(wins_per_period + losses_per_period == series_per_period);
static_assert(std::int64_t{wins_per_period} - std::int64_t{lost_series_units} * losses_per_period ==
              capital_per_period);

}  // namespace martingale
