#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// The mean number of series until ruin: a finite number, infinite (a fair game: ruin is
// certain but its mean time is not finite), or not defined because ruin is not certain
// (a game that favours the player).
struct mean_to_ruin {
    enum class kind { finite, infinite, ruin_not_certain };
    kind what = kind::finite;
    double series = 0;  // when finite
};

// The first series t by which at least a share of all players is ruined: at `series`; never
// (fewer players than that share are ever ruined); or beyond: later than `series`, the last
// series at which the search could still tell the chance of ruin exactly (at most
// largest_quantile_series).
struct ruin_quantile {
    enum class kind { at, never, beyond };
    kind what = kind::at;
    std::uint64_t series = 0;  // when at or beyond
};

// The last series a quantile search looks at.
inline constexpr std::uint64_t largest_quantile_series = 1'000'000'000'000;

// What the rules answer, computed exactly (every probability to 1e-12 absolute and 1e-9
// relative, a tiny one as it is, never rounded to 0). Named after the keys of the output.
struct exact_answer {
    // One series alone: the chance it is lost, (1-P)^bets, and 1 in how many series that is.
    double series_lost = 0;
    double series_lost_one_in = 0;
    double mean_gain = 0;             // units per series
    double gain_deviation = 0;        // standard deviation of a series' gain
    double mean_bets = 0;             // bets per series
    double mean_stake = 0;            // units staked per series
    double edge_per_unit_staked = 0;  // -(1 - 2P), whatever the number of bets

    // With a bankroll and a horizon: the chance of ruin within the horizon (with a target
    // too: ruined within the horizon before the target is reached).
    std::optional<double> ruin_within;
    // With a bankroll and no target: the law of the series of ruin.
    std::optional<ruin_quantile> median_series_to_ruin;
    std::optional<ruin_quantile> quantile_90_series_to_ruin;
    std::optional<ruin_quantile> quantile_99_series_to_ruin;
    std::optional<mean_to_ruin> mean_series_to_ruin;
    // With a bankroll and a target: the chance of reaching +target before ruin, and the mean
    // number of series until one or the other.
    std::optional<double> target_first;
    std::optional<double> mean_series_to_end;

    // What the rules ask but is left out because it cannot be computed exactly in reasonable
    // time, each naming its key ("mean_series_to_ruin: ..."); the rest is answered.
    std::vector<std::string> left_out;
};

// Why a question was not answered: the method cannot answer it exactly in reasonable time.
// The message is one line for the user.
struct refusal {
    std::string message;
};

// The answers to valid rules (see rules_fault()), or why they cannot be given exactly.
std::variant<exact_answer, refusal> answer_exactly(const table_rules& rules);

// The exact chance that a player with these rules' bankroll and rule (the horizon and target
// ignored) is ruined within `series` series, 0 for series 0 unless the cover rule ruins at
// once. For the chart (the chance of still playing after t series is 1 minus this) and to
// place a ruin at series t among all players. Needs a bankroll.
std::variant<double, refusal> ruin_probability_within(const table_rules& rules, std::uint64_t series);

// The smallest bankroll whose chance of ruin within the rules' horizon (or ever, without a
// horizon) is at most `risk` (0 < risk < 1), the rules' bankroll ignored; a refusal when no
// bankroll up to largest_bankroll is enough.
std::variant<std::uint64_t, refusal> smallest_bankroll(const table_rules& rules, double risk);

}  // namespace martingale::odds
