#include "martingale_odds/players/geometric_gap.h"

#include <cmath>

namespace martingale::odds {

geometric_gap::geometric_gap(double loss_chance)
    : loss_chance_(loss_chance), log_of_survival_(std::log1p(-loss_chance)) {}

std::uint64_t geometric_gap::from_uniform(double uniform) const {
    if (loss_chance_ <= 0.0) {
        return beyond;
    }
    if (loss_chance_ >= 1.0) {
        return 1;
    }
    // Both logarithms are negative, so the ratio is 0 or more; it is compared before the
    // conversion, which would be undefined for a value past 2^64.
    const double wins_before = std::floor(std::log(uniform) / log_of_survival_);
    if (!(wins_before < static_cast<double>(beyond - 1))) {
        return beyond;
    }
    return static_cast<std::uint64_t>(wins_before) + 1;
}

double lost_series_chance(std::uint64_t win_numerator, std::uint64_t win_denominator, unsigned bets) {
    const double bet_lost = static_cast<double>(win_denominator - win_numerator) / static_cast<double>(win_denominator);
    return std::pow(bet_lost, static_cast<double>(bets));
}

}  // namespace martingale::odds
