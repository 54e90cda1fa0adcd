#pragma once

#include <cstdint>

#include "martingale_odds/players/wilson_interval.h"

namespace martingale::odds {

// The ranks (from 1) in a sorted sample of `size` values (size >= 1) that give a quantile
// (0 < share < 1): `estimate`, the smallest value at or below which at least that share of the
// sample lies, and the distribution-free interval [value at `low`, value at `high`] that
// holds the true quantile, whatever the law, with a chance of about 95% for the default z (the
// ranks of the binomial law of the sample values below the quantile, in the normal
// approximation, one rank wider above for the discrete law; clipped to the sample).
struct quantile_ranks {
    std::uint64_t estimate = 1;
    std::uint64_t low = 1;
    std::uint64_t high = 1;
};

quantile_ranks quantile_ranks_for(std::uint64_t size, double share, double z = normal_95_z);

}  // namespace martingale::odds
