#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "martingale_odds/players/many_players.h"
#include "martingale_odds/players/wilson_interval.h"
#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// The chart's share of players still playing (neither ruined nor at the target) after
// `series` series, and the share ruined by then, each with its Wilson band. Past the
// horizon the players at the horizon count as playing.
struct chart_point_estimate {
    std::uint64_t series = 0;
    double still_playing_estimate = 0;
    double still_playing_low = 0;
    double still_playing_high = 0;
    double ruined_by_estimate = 0;
    double ruined_by_low = 0;
    double ruined_by_high = 0;

    friend bool operator==(const chart_point_estimate&, const chart_point_estimate&) = default;
};

// What the simulated players estimate, named after the output's keys: every probability with
// its Wilson interval; quantiles of the series of ruin with distribution-free intervals
// from the order statistics (empty: that rank of player was not ruined within its run, as at
// the horizon; the values are exact below ruin_time_histogram::exact_below series and their
// bin's lower end, within 0.05% above: the estimate and the low end round down, the high end
// up); means with normal intervals where the players show them finite. Intervals are 95%
// unless asked otherwise.
struct player_estimates {
    std::uint64_t players = 0;

    // With a bankroll: the share ruined within the run (within the horizon, before the target).
    std::optional<double> ruin_within_estimate;
    std::optional<double> ruin_within_low;
    std::optional<double> ruin_within_high;
    // With a target: the share that reached it (before ruin, within the horizon).
    std::optional<double> target_first_estimate;
    std::optional<double> target_first_low;
    std::optional<double> target_first_high;

    // With a bankroll: the series of ruin's median and 90% and 99% points among all players.
    std::optional<std::uint64_t> median_series_to_ruin_estimate;
    std::optional<std::uint64_t> median_series_to_ruin_low;
    std::optional<std::uint64_t> median_series_to_ruin_high;
    std::optional<std::uint64_t> quantile_90_series_to_ruin_estimate;
    std::optional<std::uint64_t> quantile_90_series_to_ruin_low;
    std::optional<std::uint64_t> quantile_90_series_to_ruin_high;
    std::optional<std::uint64_t> quantile_99_series_to_ruin_estimate;
    std::optional<std::uint64_t> quantile_99_series_to_ruin_low;
    std::optional<std::uint64_t> quantile_99_series_to_ruin_high;

    // The mean series of ruin: only when every player was ruined (otherwise some ruin times
    // are unseen, and the mean may be infinite).
    std::optional<double> mean_series_to_ruin_estimate;
    std::optional<double> mean_series_to_ruin_low;
    std::optional<double> mean_series_to_ruin_high;
    // The mean series played until the run ended, whatever ended it (horizon included).
    std::optional<double> mean_series_to_end_estimate;
    std::optional<double> mean_series_to_end_low;
    std::optional<double> mean_series_to_end_high;

    std::vector<chart_point_estimate> chart;

    friend bool operator==(const player_estimates&, const player_estimates&) = default;
};

// The estimates with intervals at the confidence that z gives: 95% by default, wider for tests
// that must not fail by chance.
player_estimates estimate_from_players(const table_rules& rules, const players_result& result, double z = normal_95_z);

}  // namespace martingale::odds
