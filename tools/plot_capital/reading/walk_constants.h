#pragma once

#include <cstdint>

#include "reporting/vocabulary/simulation_constants.h"

namespace plot_capital {

// The program prints one line every report_interval series; line k of its output follows
// series number report_interval * k, the (report_interval * k + 1)st series played. A lost
// series costs lost_series_units; a won one gains 1.
using martingale::lost_series_units;
using martingale::report_interval;

// The furthest line of the program's output an input may begin with (--first-line): 10^18
// series, far inside what the counters unwrapped to 64 bits hold.
inline constexpr std::int64_t max_first_line = 100'000'000'000'000;

// The furthest line the chart places (9 * 10^18 series, within 64 bits signed), and the
// longest stride between the lines of a sample (--every).
inline constexpr std::int64_t max_stream_line = 900'000'000'000'000;
inline constexpr std::int64_t max_every = max_first_line;

// A series is lost with probability 2^-10.
inline constexpr double lost_series_chance = 1.0 / 1024.0;
inline constexpr double series_variance = 1023.0;  // units^2 per series of the fair game

// The generator's loss bits repeat every 2^31 draws, and from seed 1 the whole sequence of
// series repeats with them: one period is this many series, of which this many are lost,
// and changes the capital by this much.
inline constexpr std::int64_t period_series = martingale::series_per_period;
inline constexpr std::int64_t period_losses = martingale::losses_per_period;
inline constexpr std::int64_t period_capital_change = martingale::capital_per_period;

// The lost series among the first n series, less floor(n * period_losses / period_series),
// stays within these bounds for every n: over one period from seed 1 (series 1 to
// period_series, played one at a time by play_series and the difference taken after each)
// it is highest, 391, after series 89,605,829 and lowest, -886, after series 978,434,678,
// and the next periods repeat it. The generator's period test plays the period again, one
// series at a time, to check them.
inline constexpr std::int64_t lowest_loss_deviation = -886;
inline constexpr std::int64_t highest_loss_deviation = 391;

// The most series in a row that this generator plays without a loss, anywhere in its period
// and across its end into the next: 14,163, between lost series 14,164 series apart. So every
// 14,164 consecutive series lose at least one. The test of these constants plays the period to check it.
inline constexpr std::int64_t most_series_without_a_loss = 14'163;

// floor(n * period_losses / period_series), exact for any n >= 0 of 64 bits: the whole
// periods in n and the rest, whose product with period_losses stays below 2^51.
constexpr std::int64_t period_rate_losses(std::int64_t series) {
    return series / period_series * period_losses + series % period_series * period_losses / period_series;
}

}  // namespace plot_capital
