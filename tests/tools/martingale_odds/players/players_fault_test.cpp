#include "martingale_odds/players/players_fault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {
namespace {

struct fault_case {
    const char* name;
    win_chance win;
    unsigned bets;
    std::optional<std::uint64_t> bankroll;
    std::optional<std::uint64_t> series;
    std::optional<std::uint64_t> target;
    ruin_rule rule;
    std::uint64_t players;
    bool answerable;
};

const win_chance favourable{20, 37, "20/37"};

// Runs that end for certain in a finite mean time are answered; a fair game with a bankroll
// alone (the mean time to ruin is infinite), a target alone in a game that is not for the
// player, or so many expected draws that the answer would take hours, are not.
const fault_case cases[] = {
    {"fair, bankroll alone", fair_chance(), 10, 1000, {}, {}, ruin_rule::drawdown, 1000, false},
    {"fair, bankroll and horizon", fair_chance(), 10, 1000, 100'000, {}, ruin_rule::drawdown, 1000, true},
    {"fair, bankroll and target", fair_chance(), 10, 1000, {}, 500, ruin_rule::drawdown, 1000, true},
    {"fair, target alone", fair_chance(), 10, {}, {}, 500, ruin_rule::drawdown, 1000, false},
    {"fair, nothing", fair_chance(), 10, {}, {}, {}, ruin_rule::drawdown, 1000, false},
    {"against, bankroll alone", single_zero_chance(), 10, 1000, {}, {}, ruin_rule::cover, 1000, true},
    {"against, target alone", double_zero_chance(), 10, {}, {}, 500, ruin_rule::drawdown, 1000, false},
    {"for, target alone", favourable, 6, {}, {}, 500, ruin_rule::drawdown, 1000, true},
    {"for, bankroll alone", favourable, 6, 500, {}, {}, ruin_rule::drawdown, 1000, false},
    {"fair, cover ruins at once", fair_chance(), 10, 1000, {}, {}, ruin_rule::cover, 1000, true},
    {"against, bankroll too deep for many players",
     single_zero_chance(),
     10,
     1'000'000'000'000,
     {},
     {},
     ruin_rule::drawdown,
     1000,
     false},
    {"against, same bankroll, one player",
     single_zero_chance(),
     10,
     1'000'000'000'000,
     {},
     {},
     ruin_rule::drawdown,
     1,
     true},
    {"fair, horizon too long for many players",
     fair_chance(),
     1,
     1000,
     1'000'000'000'000,
     {},
     ruin_rule::drawdown,
     1000,
     false},
    {"no players", fair_chance(), 10, 1000, 1000, {}, ruin_rule::drawdown, 0, false},
};

TEST(players_fault, refuses_runs_that_may_never_end_or_would_take_too_long) {
    for (const fault_case& known : cases) {
        SCOPED_TRACE(known.name);
        table_rules rules;
        rules.win = known.win;
        rules.bets = known.bets;
        rules.bankroll = known.bankroll;
        rules.series = known.series;
        rules.target = known.target;
        rules.rule = known.rule;
        ASSERT_FALSE(rules_fault(rules));
        const auto fault = players_fault(rules, known.players);
        EXPECT_EQ(!fault, known.answerable) << fault.value_or("");
        if (fault) {
            EXPECT_FALSE(fault->empty());
        }
    }
}

}  // namespace
}  // namespace martingale::odds
