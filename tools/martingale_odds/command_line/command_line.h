#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "martingale_odds/command_line/odds_request.h"

namespace martingale::odds {

inline constexpr const char* usage_line =
    "usage: martingale-odds [--win P] [--bets N] [--bankroll B] [--rule drawdown|cover] [--series H]\n"
    "                       [--target T] [--risk R] [--players K [--seed S] [--threads J]]\n"
    "                       [--format text|csv|json] [--chart FILE] | --help | --version";

// The most rule sets one command answers: the product of its lists' lengths.
inline constexpr std::uint64_t most_rule_sets = 10'000;

// The most players simulated, and the most threads they are shared among.
inline constexpr std::uint64_t most_players = 1'000'000'000;
inline constexpr std::uint64_t most_threads = 1024;

// The request, or a message that says what is wrong with the command line.
struct parsed_command_line {
    odds_request asked;
    std::string error;
};

// Reads the arguments after the command's name: each option as --name=value or
// --name value, given once; -- ends the options. --help or --version anywhere wins over
// everything else. `charts_drawn` says whether this build draws charts (not on Windows):
// without it --chart is refused. Every rule set the lists make is checked (rules_fault), so
// that a request this returns without an error can be answered.
parsed_command_line parse_command_line(const std::vector<std::string>& arguments, bool charts_drawn);

}  // namespace martingale::odds
