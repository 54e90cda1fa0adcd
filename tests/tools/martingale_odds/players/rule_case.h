#pragma once

#include <cstdint>
#include <optional>

#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {

// One named rule set of a table of test cases: the table's rules and the player's.
struct rule_case {
    const char* name;
    win_chance win;
    unsigned bets;
    std::optional<std::uint64_t> bankroll;
    std::optional<std::uint64_t> series;
    std::optional<std::uint64_t> target;
    ruin_rule rule;
};

inline table_rules rules_of(const rule_case& known) {
    table_rules rules;
    rules.win = known.win;
    rules.bets = known.bets;
    rules.bankroll = known.bankroll;
    rules.series = known.series;
    rules.target = known.target;
    rules.rule = known.rule;
    return rules;
}

}  // namespace martingale::odds
