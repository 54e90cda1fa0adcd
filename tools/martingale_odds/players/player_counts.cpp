#include "martingale_odds/players/player_counts.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace martingale::odds {

player_counts::player_counts(std::vector<std::uint64_t> series)
    : chart_series(std::move(series)),
      ruined_first_by(chart_series.size(), 0),
      stopped_first_by(chart_series.size(), 0) {
    std::sort(chart_series.begin(), chart_series.end());
}

void player_counts::add(const player_outcome& outcome) {
    ++players;
    end_series_sum.add(outcome.series);
    end_series_square_sum.add_square(outcome.series);
    if (outcome.end == player_end::horizon_reached) {
        return;
    }
    const auto first_point = static_cast<std::size_t>(
        std::lower_bound(chart_series.begin(), chart_series.end(), outcome.series) - chart_series.begin());
    if (first_point < chart_series.size()) {
        ++stopped_first_by[first_point];
    }
    if (outcome.end == player_end::target_reached) {
        ++target_reached;
        return;
    }
    ++ruined;
    ruin_series_sum.add(outcome.series);
    ruin_series_square_sum.add_square(outcome.series);
    if (first_point < chart_series.size()) {
        ++ruined_first_by[first_point];
    }
}

void player_counts::add(const player_counts& other) {
    players += other.players;
    ruined += other.ruined;
    target_reached += other.target_reached;
    ruin_series_sum.add(other.ruin_series_sum);
    ruin_series_square_sum.add(other.ruin_series_square_sum);
    end_series_sum.add(other.end_series_sum);
    end_series_square_sum.add(other.end_series_square_sum);
    for (std::size_t point = 0; point < chart_series.size(); ++point) {
        ruined_first_by[point] += other.ruined_first_by[point];
        stopped_first_by[point] += other.stopped_first_by[point];
    }
}

std::uint64_t player_counts::ruined_by(std::size_t point) const {
    const auto end = ruined_first_by.begin() + static_cast<std::ptrdiff_t>(point) + 1;
    return std::accumulate(ruined_first_by.begin(), end, std::uint64_t{0});
}

std::uint64_t player_counts::stopped_by(std::size_t point) const {
    const auto end = stopped_first_by.begin() + static_cast<std::ptrdiff_t>(point) + 1;
    return std::accumulate(stopped_first_by.begin(), end, std::uint64_t{0});
}

}  // namespace martingale::odds
