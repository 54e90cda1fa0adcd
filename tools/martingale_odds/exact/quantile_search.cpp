#include "quantile_search.h"

#include <algorithm>

#include "ruin_within.h"

namespace martingale::odds {

quantile_search::quantile_search(const series_odds& odds, std::uint64_t bankroll, double ever)
    : odds_(odds), bankroll_(bankroll), ever_(ever) {
    known_[0] = 0;
}

std::optional<double> quantile_search::ruin_within(std::uint64_t series) {
    if (const auto found = known_.find(series); found != known_.end()) return found->second;
    const auto chance = drawdown_ruin_within(odds_, bankroll_, series);
    if (chance) known_[series] = *chance;
    return chance;
}

ruin_quantile quantile_search::first_reaching(double share) {
    if (ever_ < share) return {ruin_quantile::kind::never, 0};
    std::uint64_t low = 0, high = 1;  // ruin within low < share <= ruin within high
    double at_low = 0, at_high = 0;
    for (;;) {
        const auto chance = ruin_within(high);
        if (!chance) return {ruin_quantile::kind::beyond, low};
        if (*chance >= share) {
            at_high = *chance;
            break;
        }
        low = high;
        at_low = *chance;
        if (high >= largest_quantile_series) return {ruin_quantile::kind::beyond, high};
        high = std::min(2 * high, largest_quantile_series);
    }
    bool by_line = true;
    while (high - low > 1) {
        std::uint64_t middle = low + (high - low) / 2;
        if (by_line && at_high > at_low) {
            const double part = (share - at_low) / (at_high - at_low) * static_cast<double>(high - low);
            middle = low + std::clamp<std::uint64_t>(static_cast<std::uint64_t>(part), 1, high - low - 1);
        }
        by_line = !by_line;
        const auto chance = ruin_within(middle);
        // Cheaper than the end already computed, so not refused where that one was not.
        if (!chance) return {ruin_quantile::kind::beyond, low};
        if (*chance >= share) {
            high = middle;
            at_high = *chance;
        } else {
            low = middle;
            at_low = *chance;
        }
    }
    return {ruin_quantile::kind::at, high};
}

}  // namespace martingale::odds
