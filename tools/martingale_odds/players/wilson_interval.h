#pragma once

#include <cstdint>

namespace martingale::odds {

// z for a two-sided 95% interval: the 97.5% point of the standard normal law.
inline constexpr double normal_95_z = 1.959963984540054;

struct probability_interval {
    double estimate = 0;  // successes / trials
    double low = 0;
    double high = 0;
};

// The share of successes among trials (trials >= 1) with its Wilson score interval, 95% for
// the default z, which stays within [0, 1] and keeps its width at shares of 0 and 1, where
// the normal approximation's collapses.
probability_interval wilson_interval(std::uint64_t successes, std::uint64_t trials, double z = normal_95_z);

// Whether value lies in [low, high].
constexpr bool within(double value, double low, double high) { return low <= value && value <= high; }

}  // namespace martingale::odds
