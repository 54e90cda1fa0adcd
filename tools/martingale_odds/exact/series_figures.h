#pragma once

#include "series_odds.h"

namespace martingale::odds {

// One series' own figures, each a sum of positive terms or a product.
struct series_figures {
    double lost = 0;                  // q = (1 - P)^N
    double lost_one_in = 0;           // 1 / q
    double mean_gain = 0;             // (2P - 1) * mean stake (each bet's mean gain is its stake times 2P - 1)
    double gain_deviation = 0;        // M sqrt(q (1 - q)): the gain is 1 - M * [series lost]
    double mean_bets = 0;             // sum over i < N of (1 - P)^i
    double mean_stake = 0;            // sum over i < N of 2^i (1 - P)^i
    double edge_per_unit_staked = 0;  // 2P - 1
};

series_figures series_figures_of(const series_odds& odds);

}  // namespace martingale::odds
