#include "series_figures.h"

#include <cmath>

namespace martingale::odds {

series_figures series_figures_of(const series_odds& odds) {
    series_figures figures;
    figures.lost = odds.lost;
    figures.lost_one_in = std::exp(-odds.log_lost);
    const double bet_lost = 1 - odds.bet_won;
    double reached = 1;  // the chance that bet i is played, (1 - P)^i
    for (unsigned i = 0; i < odds.bets; ++i) {
        figures.mean_bets += reached;
        figures.mean_stake += std::ldexp(reached, static_cast<int>(i));
        reached *= bet_lost;
    }
    figures.edge_per_unit_staked = odds.edge;
    figures.mean_gain = figures.edge_per_unit_staked * figures.mean_stake;
    figures.gain_deviation = static_cast<double>(odds.span) * std::sqrt(odds.lost * odds.won);
    return figures;
}

}  // namespace martingale::odds
