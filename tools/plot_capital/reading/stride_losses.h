#pragma once

#include <cstdint>

namespace plot_capital {

// The fewest and the most series this generator loses in a run of consecutive series.
struct loss_range {
    std::int64_t fewest;
    std::int64_t most;

    friend bool operator==(const loss_range&, const loss_range&) = default;
};

// The lost series this generator can show over `series` consecutive series (at least 1), from
// wherever the run starts. The sequence of series repeats every period, so whole periods lose
// exactly period_losses each; over the rest r the count is floor(r * period_losses /
// period_series) or one more, give or take how far the running count strays from its rate at
// both ends (lowest_loss_deviation to highest_loss_deviation), never above r, and never below
// one for every most_series_without_a_loss + 1 of them.
// Whole periods alone are exact.
loss_range stride_losses(std::int64_t series);

// The count of lost series with the low 32 bits `printed_losses` nearest to `expected`: a
// count whose range is far narrower than 2^31 is known from its printed bits.
std::int64_t nearest_count(std::uint32_t printed_losses, std::int64_t expected);

}  // namespace plot_capital
