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
    known_[0] = {0, 0};
}

std::optional<quantile_search::known_chance> quantile_search::chance_for(std::uint64_t series, double share) {
    known_chance& known = known_[series];
    if (known.upper < share || known.lower >= share) return known;
    if (known.lower < known.upper) {
        known.upper = std::min(known.upper, std::exp(log_ruin_within_bound(odds_, bankroll_, series)));
        if (known.upper < share) return known;
        // With one bet a series the chance itself is two binomial tails, this one among them.
        if (odds_.bets > 1) {
            known.lower = std::max(known.lower, std::exp(log_ruin_within_lower_bound(odds_, bankroll_, series)));
            if (known.lower >= share) return known;
        }
    }
    const auto chance = drawdown_ruin_within(odds_, bankroll_, series);
    if (!chance) return std::nullopt;
    known = {*chance, *chance};
    return known;
}

ruin_quantile quantile_search::first_reaching(double share) {
    if (ever_ < share) return {ruin_quantile::kind::never, 0};
    // Start from what earlier searches found: the last series known below the share, and the
    // first known at or above it after that.
    std::uint64_t low = 0, high = 0;  // ruin within low < share <= ruin within high
    double at_low = 0, at_high = 0;   // the chances there, or the bounds that told their side
    for (const auto& [series, chance] : known_) {
        if (chance.upper < share) {
            low = series;
            at_low = chance.upper;
        }
    }
    for (auto at = known_.upper_bound(low); at != known_.end(); ++at) {
        if (at->second.lower >= share) {
            high = at->first;
            at_high = at->second.lower;
            break;
        }
    }
    if (high == 0) {
        // Doubling from there until the share is reached.
        high = low == 0 ? 1 : std::min(2 * low, largest_quantile_series);
        for (;;) {
            const auto chance = chance_for(high, share);
            if (!chance) return {ruin_quantile::kind::beyond, low};
            if (chance->lower >= share) {
                at_high = chance->lower;
                break;
            }
            low = high;
            at_low = chance->upper;
            if (high >= largest_quantile_series) return {ruin_quantile::kind::beyond, high};
            high = std::min(2 * high, largest_quantile_series);
        }
    }
    // Then the interval shrinks: at the point where the straight line between its ends, in
    // log t against log(F / (1 - F)), reaches the share, each end's value taken halfway to the
    // share when the other end has moved twice in a row (so that neither end sticks); at the
    // middle when three steps have not halved the interval. An end at 0 or 1 (a chance or bound
    // beyond a double's reach) counts as the nearest value a double tells apart from it.
    const double goal = logit(share);
    double low_weight = 1, high_weight = 1;  // how much of each end's distance to the goal counts
    int low_kept = 0, high_kept = 0;
    std::uint64_t width_before = high - low;
    int steps_since_halved = 0;
    while (high - low > 1) {
        std::uint64_t middle = low + (high - low) / 2;
        const double from = logit(std::max(at_low, std::numeric_limits<double>::min()));
        const double to = logit(std::min(at_high, 1 - 0x1p-53));
        if (steps_since_halved < 3 && low > 0 && from < goal && goal < to) {
            const double below = (goal - from) * low_weight, above = (to - goal) * high_weight;
            const double x_low = std::log(static_cast<double>(low)), x_high = std::log(static_cast<double>(high));
            const double x = x_low + below / (below + above) * (x_high - x_low);
            const double point = std::exp(x);
            if (std::isfinite(point) && point > static_cast<double>(low) && point < static_cast<double>(high)) {
                middle = std::clamp<std::uint64_t>(static_cast<std::uint64_t>(std::llround(point)), low + 1, high - 1);
            }
        }
        const auto chance = chance_for(middle, share);
        if (!chance) return {ruin_quantile::kind::beyond, low};
        if (chance->lower >= share) {
            high = middle;
            at_high = chance->lower;
            high_weight = 1;
            high_kept = 0;
            if (++low_kept >= 2) low_weight /= 2;
        } else {
            low = middle;
            at_low = chance->upper;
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
