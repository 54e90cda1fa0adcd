#pragma once

#include <cstdint>

#include "plot_capital/reading/stride_losses.h"
#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {

// The lost series since series 0 at a first line, from their low 32 bits: the count with
// these low bits nearest to the period's rate times the series played. This generator's
// count is never more than a thousand from there, far closer than 2^31, so for a line of the
// program it is the true count.
inline std::int64_t first_losses(std::uint32_t printed_losses, std::int64_t series_played) {
    return nearest_count(printed_losses, period_rate_losses(series_played));
}

// Whether `losses` after `series_played` series is a count this generator can show.
inline bool within_period_bounds(std::int64_t losses, std::int64_t series_played) {
    const std::int64_t deviation = losses - period_rate_losses(series_played);
    return deviation >= lowest_loss_deviation && deviation <= highest_loss_deviation;
}

}  // namespace plot_capital
