#pragma once

#include <cstdint>
#include <optional>

#include "martingale_odds/exact/exact_answer.h"
#include "martingale_odds/players/player_estimates.h"
#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// Whether each exact answer lies within the players' interval for it; empty where there is
// no exact answer, no estimate, or the two answer different questions: the exact target_first
// and mean_series_to_end take no horizon, so players with one are not compared on them.
struct exact_coverage {
    std::optional<bool> ruin_within;
    std::optional<bool> target_first;
    std::optional<bool> median_series_to_ruin;
    std::optional<bool> quantile_90_series_to_ruin;
    std::optional<bool> quantile_99_series_to_ruin;
    std::optional<bool> mean_series_to_ruin;
    std::optional<bool> mean_series_to_end;
};

// A quantile's interval from players: an empty end is a rank not ruined within the players'
// runs, after every series the run could reach (the horizon, or for ever).
std::optional<bool> quantile_covers(const std::optional<ruin_quantile>& exact, const std::optional<std::uint64_t>& low,
                                    const std::optional<std::uint64_t>& high, std::optional<std::uint64_t> horizon);

exact_coverage coverage_of(const table_rules& rules, const player_estimates& estimates, const exact_answer& exact);

}  // namespace martingale::odds
