#include "ruin_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "binomial.h"

namespace martingale::odds {

double log_ruin_within_bound(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon) {
    const double b = static_cast<double>(bankroll), h = static_cast<double>(horizon);
    const double rise = static_cast<double>(odds.span - 1);
    const auto exponent = [&](double theta) {
        const double won = odds.log_won - theta, lost = odds.log_lost + theta * rise;
        const double larger = std::max(won, lost);
        const double kappa = larger + std::log1p(std::exp(-std::fabs(won - lost)));
        return -theta * b + h * std::max(kappa, 0.0);
    };
    // The exponent is convex in theta, so it has one valley along log theta: a golden-section
    // search there. Any theta gives a bound; the search only makes it tighter.
    constexpr double golden = 0.61803398874989484820;
    double from = std::log(1e-15), to = std::log(50.0);
    double left = to - golden * (to - from), right = from + golden * (to - from);
    double at_left = exponent(std::exp(left)), at_right = exponent(std::exp(right));
    for (int step = 0; step < 120; ++step) {
        if (at_left < at_right) {
            to = right;
            right = left;
            at_right = at_left;
            left = to - golden * (to - from);
            at_left = exponent(std::exp(left));
        } else {
            from = left;
            left = right;
            at_left = at_right;
            right = from + golden * (to - from);
            at_right = exponent(std::exp(right));
        }
    }
    const double theta = std::exp(at_left < at_right ? left : right);
    const double best = std::min(at_left, at_right);
    // The exponent's rounding, at most a few units in the last place of its largest parts.
    const double slack = 1e-12 * (theta * b + h * std::fabs(odds.log_lost) + h * theta * rise) + 1e-12;
    return std::min(0.0, best + slack);
}

double log_ruin_within_lower_bound(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon) {
    if (horizon == 0) return -std::numeric_limits<double>::infinity();
    // Y_H >= B: at least (H + B) / M series lost.
    const std::uint64_t losses = (horizon + bankroll + odds.span - 1) / odds.span;
    return binomial_log_upper_tail(horizon, losses, odds.lost);
}

}  // namespace martingale::odds
