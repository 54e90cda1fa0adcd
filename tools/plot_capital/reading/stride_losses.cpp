#include "plot_capital/reading/stride_losses.h"

#include <algorithm>

#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {

namespace {

// Over `rest` series, a period at most: the rate's count or one more, give or take how far
// the running count strays at both ends, never below 0 nor above `rest`.
loss_range within_a_period(std::int64_t rest) {
    const std::int64_t rate = period_rate_losses(rest);
    const std::int64_t spread = highest_loss_deviation - lowest_loss_deviation;
    return {std::max<std::int64_t>(0, rate - spread), std::min(rest, rate + 1 + spread)};
}

}  // namespace

loss_range stride_losses(std::int64_t series) {
    const std::int64_t whole = series / period_series * period_losses;
    const std::int64_t rest = series % period_series;
    // The rest of a period and the period's remainder after it lose period_losses together;
    // with no rest, that leaves none to lose, and whole periods come out exact.
    const loss_range direct = within_a_period(rest);
    const loss_range remainder = within_a_period(period_series - rest);
    // Every most_series_without_a_loss + 1 series in a row lose one at least.
    const std::int64_t gaps = rest / (most_series_without_a_loss + 1);
    return {whole + std::max({direct.fewest, period_losses - remainder.most, gaps}),
            whole + std::min(direct.most, period_losses - remainder.fewest)};
}

std::int64_t nearest_count(std::uint32_t printed_losses, std::int64_t expected) {
    return expected + static_cast<std::int32_t>(printed_losses - static_cast<std::uint32_t>(expected));
}

}  // namespace plot_capital
