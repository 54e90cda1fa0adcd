#pragma once

#include <cstdint>
#include <vector>

#include "martingale_odds/players/player_outcome.h"
#include "martingale_odds/players/wide_sum.h"

namespace martingale::odds {

// What a set of players' runs came to, in integers alone, so that sets added in any order give
// the same counts: the ends, exact sums of the series played and of their squares, and for
// each of a few chosen series counts (the chart's) how many players were ruined, and how many
// had stopped (ruined or at the target), by then. A player at the horizon has not stopped.
struct player_counts {
    explicit player_counts(std::vector<std::uint64_t> chart_series);

    void add(const player_outcome& outcome);
    void add(const player_counts& other);

    std::vector<std::uint64_t> chart_series;  // in increasing order
    std::uint64_t players = 0;
    std::uint64_t ruined = 0;
    std::uint64_t target_reached = 0;
    wide_sum ruin_series_sum;  // of the ruined players
    wide_sum ruin_series_square_sum;
    wide_sum end_series_sum;  // of all players, whatever the end
    wide_sum end_series_square_sum;
    // Indexed like chart_series. Players whose run ended at a count up to chart_series[i] and
    // above the one before it are counted at i; ruined_by() and stopped_by() add them up.
    std::vector<std::uint64_t> ruined_first_by;
    std::vector<std::uint64_t> stopped_first_by;

    std::uint64_t ruined_by(std::size_t point) const;
    std::uint64_t stopped_by(std::size_t point) const;
};

}  // namespace martingale::odds
