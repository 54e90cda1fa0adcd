#include "martingale_odds/players/order_statistic_interval.h"

#include <algorithm>
#include <cmath>

namespace martingale::odds {

namespace {

std::uint64_t clipped_rank(double rank, std::uint64_t size) {
    if (!(rank >= 1.0)) {
        return 1;
    }
    if (rank >= static_cast<double>(size)) {
        return size;
    }
    return static_cast<std::uint64_t>(rank);
}

}  // namespace

quantile_ranks quantile_ranks_for(std::uint64_t size, double share, double z) {
    const double n = static_cast<double>(size);
    const double centre = n * share;
    const double spread = z * std::sqrt(n * share * (1.0 - share));
    return {clipped_rank(std::ceil(centre), size), clipped_rank(std::floor(centre - spread), size),
            clipped_rank(std::ceil(centre + spread) + 1.0, size)};
}

}  // namespace martingale::odds
