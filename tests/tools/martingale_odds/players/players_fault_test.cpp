#include "martingale_odds/players/players_fault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "martingale_odds/players/geometric_gap.h"
#include "martingale_odds/players/many_players.h"
#include "martingale_odds/players/player_estimates.h"
#include "martingale_odds/rules/table_rules.h"
#include "rule_case.h"

namespace martingale::odds {
namespace {

// A rule set, the players asked, and whether they can be played.
struct fault_case : rule_case {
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
        const table_rules rules = rules_of(known);
        ASSERT_FALSE(rules_fault(rules));
        const auto fault = players_fault(rules, known.players);
        EXPECT_EQ(!fault, known.answerable) << fault.value_or("");
        if (fault) {
            EXPECT_FALSE(fault->empty());
        }
    }
}

// The bound on the draws holds: a player takes one draw per lost series and one more, and the
// players' mean number of series, at the low end of its interval at five standard deviations,
// loses no more series than the bound allows (the target alone in a game for the player meets
// the bound: the capital ends at the target itself). Runs that end every way: by ruin, at the
// target, at the horizon.
const fault_case bounded_cases[] = {
    {"fair, bankroll and target", fair_chance(), 6, 100, {}, 50, ruin_rule::drawdown, 20'000, true},
    {"against, bankroll alone", single_zero_chance(), 6, 200, {}, {}, ruin_rule::drawdown, 20'000, true},
    {"for, target alone", favourable, 6, {}, {}, 300, ruin_rule::drawdown, 20'000, true},
    {"fair, horizon", fair_chance(), 1, 10, 500, {}, ruin_rule::drawdown, 20'000, true},
    {"against, cover and target", double_zero_chance(), 10, 2000, {}, 100, ruin_rule::cover, 20'000, true},
};

TEST(expected_draws_per_player, bounds_the_draws_the_players_take) {
    for (const fault_case& known : bounded_cases) {
        SCOPED_TRACE(known.name);
        const table_rules rules = rules_of(known);
        ASSERT_FALSE(players_fault(rules, known.players));
        players_request request;
        request.players = known.players;
        const player_estimates estimates = estimate_from_players(rules, play_players(rules, request), 5.0);
        const double q = lost_series_chance(rules.win.numerator, rules.win.denominator, rules.bets);
        EXPECT_GE(expected_draws_per_player(rules), 1.0 + q * *estimates.mean_series_to_end_low);
    }
}

}  // namespace
}  // namespace martingale::odds
