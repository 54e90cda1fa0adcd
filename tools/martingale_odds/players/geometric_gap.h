#pragma once

#include <cstdint>

namespace martingale::odds {

// The number of series up to and including the next lost one, when each series is lost with
// chance q independently: geometric on 1, 2, 3, ..., drawn from one uniform by inversion.
class geometric_gap {
public:
    // Gaps this long or longer are all given as `beyond`: no run lasts that many series.
    static constexpr std::uint64_t beyond = std::uint64_t{1} << 63;

    explicit geometric_gap(double loss_chance);

    // The gap for a uniform strictly between 0 and 1: the smallest g with (1 - q)^g < u,
    // that is 1 + floor(log(u) / log(1 - q)). log(1 - q) is taken as log1p(-q), which keeps
    // its precision when q is tiny (1e-6, 1e-18) where 1 - q would round it away. With the
    // uniforms of player_draws, steps of 2^-53, each gap's law is right to within 2^-53.
    std::uint64_t from_uniform(double uniform) const;

    double loss_chance() const { return loss_chance_; }

private:
    double loss_chance_;
    double log_of_survival_;  // log(1 - q), negative; -infinity for q = 1
};

// The chance that a series of `bets` bets, each won with chance p = numerator / denominator,
// is lost: (1 - p)^bets.
double lost_series_chance(std::uint64_t win_numerator, std::uint64_t win_denominator, unsigned bets);

}  // namespace martingale::odds
