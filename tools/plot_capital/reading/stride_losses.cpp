#include "plot_capital/reading/stride_losses.h"

#include <algorithm>

#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {

loss_range stride_losses(std::int64_t series) {
    const std::int64_t whole = series / period_series * period_losses;
    const std::int64_t rest = series % period_series;
    if (rest == 0) {
        return {whole, whole};
    }
    const std::int64_t rate = period_rate_losses(rest);
    const std::int64_t spread = highest_loss_deviation - lowest_loss_deviation;
    return {whole + std::max<std::int64_t>(0, rate - spread), whole + std::min(rest, rate + 1 + spread)};
}

std::int64_t nearest_count(std::uint32_t printed_losses, std::int64_t expected) {
    return expected + static_cast<std::int32_t>(printed_losses - static_cast<std::uint32_t>(expected));
}

}  // namespace plot_capital
