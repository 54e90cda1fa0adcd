#include "quantile_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ruin_bound.h"
#include "ruin_within.h"

namespace martingale::odds {
namespace {

// The chance F on a scale where the law of the series of ruin is nearly straight against log t:
// log(F / (1 - F)) is about log F while F is small and about -log(1 - F) near 1, and the
// tails go as powers of t.
double logit(double chance) { return std::log(chance) - std::log1p(-chance); }

}  // namespace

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
    // Start from what earlier searches found (the chances computed exactly): the last series known below the share, and
    // the first known at or above it after that.
    std::uint64_t low = 0, high = 0;  // ruin within low < share <= ruin within high
    double at_low = 0, at_high = 0;
    for (const auto& [series, chance] : known_) {
        if (chance < share) {
            low = series;
            at_low = chance;
        }
    }
    for (auto at = known_.upper_bound(low); at != known_.end(); ++at) {
        if (at->second >= share) {
            high = at->first;
            at_high = at->second;
            break;
        }
    }
    if (high == 0) {
        // Doubling from there until the share is reached.
        high = low == 0 ? 1 : std::min(2 * low, largest_quantile_series);
        for (;;) {
            // Where the bound on the chance is below the share, the chance itself is not
            // needed: the quantile is later still (and what is known of the chance there is
            // only that bound, 0 to the line through the ends below).
            if (!known_.contains(high) && log_ruin_within_bound(odds_, bankroll_, high) < std::log(share)) {
                low = high;
                at_low = 0;
                if (high >= largest_quantile_series) return {ruin_quantile::kind::beyond, high};
                high = std::min(2 * high, largest_quantile_series);
                continue;
            }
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
    }
    // Then the interval shrinks: at the point where the straight line between its ends, in
    // log t against log(F / (1 - F)), reaches the share, each end's value taken halfway to the
    // share when the other end has moved twice in a row (so that neither end sticks); at the
    // middle when three steps have not halved the interval.
    const double goal = logit(share);
    double low_weight = 1, high_weight = 1;  // how much of each end's distance to the goal counts
    int low_kept = 0, high_kept = 0;
    std::uint64_t width_before = high - low;
    int steps_since_halved = 0;
    while (high - low > 1) {
        std::uint64_t middle = low + (high - low) / 2;
        const double from = logit(at_low), to = logit(at_high);
        if (steps_since_halved < 3 && low > 0 && std::isfinite(from) && std::isfinite(to)) {
            const double below = (goal - from) * low_weight, above = (to - goal) * high_weight;
            const double x_low = std::log(static_cast<double>(low)), x_high = std::log(static_cast<double>(high));
            const double x = x_low + below / (below + above) * (x_high - x_low);
            const double point = std::exp(x);
            if (std::isfinite(point) && point > static_cast<double>(low) && point < static_cast<double>(high)) {
                middle = std::clamp<std::uint64_t>(static_cast<std::uint64_t>(std::llround(point)), low + 1, high - 1);
            }
        }
        const auto chance = ruin_within(middle);
        // Cheaper than the end already computed, so not refused where that one was not.
        if (!chance) return {ruin_quantile::kind::beyond, low};
        if (*chance >= share) {
            high = middle;
            at_high = *chance;
            high_weight = 1;
            high_kept = 0;
            if (++low_kept >= 2) low_weight /= 2;
        } else {
            low = middle;
            at_low = *chance;
            low_weight = 1;
            low_kept = 0;
            if (++high_kept >= 2) high_weight /= 2;
        }
        if (2 * (high - low) <= width_before) {
            width_before = high - low;
            steps_since_halved = 0;
        } else {
            ++steps_since_halved;
        }
    }
    return {ruin_quantile::kind::at, high};
}

}  // namespace martingale::odds
