#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "martingale_odds/exact/exact_answer.h"
#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// What simulated players made of one answer: the share or mean they found and its 95%
// interval. `key` is the answer's key ("ruin_within", "target_first", ...).
struct players_estimate {
    std::string key;
    double estimate = 0;
    double low = 0;
    double high = 0;
};

// Where this generator's one path is ruined, for the program's game: at the series, counted
// from 1, and the share of all players, in percent, who are ruined later (none when that
// series lies too far out for an exact answer).
struct this_path_ruin {
    std::uint64_t series = 0;
    std::optional<double> sooner_than_percent;
};

// Everything said of one rule set.
struct answer_row {
    table_rules rules;
    exact_answer exact;
    std::optional<std::uint64_t> smallest_bankroll;  // with a risk
    std::optional<this_path_ruin> this_path;
    std::optional<std::uint64_t> players;  // how many were simulated, when they were
    std::vector<players_estimate> estimates;
};

// The answers to one command: a row per rule set, and the risk the smallest bankrolls are for.
struct answer_rows {
    std::vector<answer_row> rows;
    std::optional<double> risk;
};

// The exact answer that an estimate of `key` stands beside, when the row has it as a number.
std::optional<double> exact_value(const answer_row& row, const std::string& key);

}  // namespace martingale::odds
