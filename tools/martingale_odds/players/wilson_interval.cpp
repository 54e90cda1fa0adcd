#include "martingale_odds/players/wilson_interval.h"

#include <algorithm>
#include <cmath>

namespace martingale::odds {

probability_interval wilson_interval(std::uint64_t successes, std::uint64_t trials, double z) {
    const double n = static_cast<double>(trials);
    const double share = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double scale = 1.0 + z2 / n;
    const double centre = (share + z2 / (2.0 * n)) / scale;
    const double half_width = z / scale * std::sqrt(share * (1.0 - share) / n + z2 / (4.0 * n * n));
    // At a share of 0 or 1 one end is the share itself; rounding must not move it past.
    const double low = successes == 0 ? 0.0 : std::max(0.0, centre - half_width);
    const double high = successes == trials ? 1.0 : std::min(1.0, centre + half_width);
    return {share, low, high};
}

}  // namespace martingale::odds
