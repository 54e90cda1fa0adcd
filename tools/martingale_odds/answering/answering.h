#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "martingale_odds/command_line/odds_request.h"
#include "martingale_odds/exact/exact_answer.h"
#include "martingale_odds/generator_path/generator_path.h"
#include "martingale_odds/output/answer_rows.h"
#include "martingale_odds/players/player_estimates.h"

namespace martingale::odds {

// Whether this generator plays `rules`' game, the program's own: a bet won with chance 1/2
// exactly, at most 10 bets a series, and a bankroll to ruin.
bool generator_plays(const table_rules& rules);

// Where this generator's path ruins `rules`' bankroll (drawdown, or cover as drawdown at
// bankroll - 2^bets + 2), counted from 1, and how many players in percent are ruined later:
// 100 x (1 - P(ruined within that series)), unless that has no exact answer. None when the
// path never gets so low.
std::variant<std::optional<this_path_ruin>, refusal> this_path_ruin_of(const table_rules& rules,
                                                                       const generator_path& path);

// The series at which a chart of one rule set shows the share of players still playing:
// whole numbers from 1 to `last`, about `points` of them evenly spread on a logarithmic
// axis (every one while there are fewer), increasing, `last` the last.
std::vector<std::uint64_t> chart_series_up_to(std::uint64_t last, std::size_t points = 200);

// The answers to a request, and what the players of its first rule set showed at the
// chart's series.
struct answered {
    answer_rows answers;
    std::vector<chart_point_estimate> players_chart;
};

// Answers every rule set `asked` makes (a request parse_command_line() accepted): the exact
// answers, the smallest bankroll for the risk, this generator's path where it plays the game
// (its first period played once, when first needed), and the players' estimates, their runs
// counting the players at `chart_series` too. A refusal when an answer cannot be given.
std::variant<answered, refusal> answer_request(const odds_request& asked,
                                               const std::vector<std::uint64_t>& chart_series);

}  // namespace martingale::odds
