#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// How the answers are written: labelled lines for people, or a table for other programs.
enum class output_form { text, csv, json };

// What martingale-odds is asked, as the command line gives it. The four lists sweep: one
// rule set for each combination of their values (rule_sets()).
struct odds_request {
    std::vector<win_chance> wins{fair_chance()};
    std::vector<unsigned> bets{10};
    std::vector<std::uint64_t> bankrolls;  // none: no bankroll
    std::vector<std::uint64_t> horizons;   // --series; none: no horizon
    ruin_rule rule = ruin_rule::drawdown;
    std::optional<std::uint64_t> target;
    std::optional<double> risk;
    std::string risk_spelling;  // as given
    std::optional<std::uint64_t> players;
    std::optional<std::uint64_t> seed;
    std::optional<unsigned> threads;
    output_form form = output_form::text;
    std::optional<std::string> chart;
    bool help = false;
    bool version = false;
};

// The rule sets the request asks about, one per combination of --win, --bets, --bankroll
// and --series, in that order of nesting (the last list varies fastest).
std::vector<table_rules> rule_sets(const odds_request& asked);

}  // namespace martingale::odds
