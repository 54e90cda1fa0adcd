#pragma once

#include <cstdint>

#include "simulation/series_simulation.h"

namespace plot_capital {

// The program prints one line every report_interval series; line k of its output follows
// series number report_interval * k, the (report_interval * k + 1)st series played. A lost
// series costs lost_series_units; a won one gains 1.
using martingale::lost_series_units;
using martingale::report_interval;

// A series is lost with probability 2^-10.
inline constexpr double lost_series_chance = 1.0 / 1024.0;
inline constexpr double series_variance = 1023.0;  // units^2 per series of the fair game

// The generator's loss bits repeat every 2^31 draws, and from seed 1 the whole sequence of
// series repeats with them: one period is this many series, of which this many are lost.
inline constexpr std::int64_t period_series = 1'074'791'487;
inline constexpr std::int64_t period_losses = 1'049'663;
// Capital change per period: 2^30 wins - 1023 * 1,049,663 losses.
inline constexpr std::int64_t period_capital_change = 1'073'741'824 - std::int64_t{lost_series_units} * period_losses;
static_assert(period_capital_change == -63'425);
static_assert(period_series - period_losses == 1'073'741'824);

}  // namespace plot_capital
