#include "martingale_odds/players/many_players.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "martingale_odds/players/bet_by_bet_player.h"
#include "martingale_odds/players/player_draws.h"
#include "martingale_odds/players/player_estimates.h"
#include "martingale_odds/players/skipping_player.h"
#include "martingale_odds/rules/table_rules.h"

namespace martingale::odds {
namespace {

// Most players are ruined, some reach the target, some are still playing at the horizon.
table_rules double_zero_rules() {
    table_rules rules;
    rules.win = double_zero_chance();
    rules.bets = 8;
    rules.bankroll = 300;
    rules.series = 1500;
    rules.target = 400;
    return rules;
}

player_estimates estimated(const table_rules& rules, std::uint64_t seed, unsigned threads, player_method method,
                           std::uint64_t players) {
    players_request request;
    request.players = players;
    request.seed = seed;
    request.threads = threads;
    request.method = method;
    request.chart_series = {10, 1000, 1500};
    return estimate_from_players(rules, play_players(rules, request));
}

// A player count that is not a whole number of blocks, so that the last block is short.
constexpr std::uint64_t players = 3 * 4096 + 1234;

TEST(many_players, give_the_same_estimates_on_any_number_of_threads) {
    const table_rules rules = double_zero_rules();
    for (const player_method method : {player_method::skipping, player_method::bet_by_bet}) {
        const player_estimates one = estimated(rules, 11, 1, method, players);
        EXPECT_EQ(one.players, players);
        ASSERT_TRUE(one.median_series_to_ruin_low);
        ASSERT_GT(*one.target_first_estimate, 0.0);
        ASSERT_LT(*one.ruin_within_estimate + *one.target_first_estimate, 1.0);
        for (const unsigned threads : {2u, 7u, 0u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            EXPECT_TRUE(estimated(rules, 11, threads, method, players) == one);
        }
    }
}

TEST(many_players, give_other_estimates_for_another_seed) {
    const table_rules rules = double_zero_rules();
    const player_estimates first = estimated(rules, 11, 3, player_method::skipping, players);
    const player_estimates second = estimated(rules, 12, 3, player_method::skipping, players);
    EXPECT_NE(first.ruin_within_estimate, second.ruin_within_estimate);
    EXPECT_NE(first.mean_series_to_end_estimate, second.mean_series_to_end_estimate);
}

// Under cover a player is ruined once bankroll + capital < 2^bets - 1, that is once the
// capital is -(bankroll - 2^bets + 2) or lower: drawdown with that smaller bankroll. With the
// same draws, each player's run must end alike under both.
TEST(many_players, cover_is_drawdown_with_the_bankroll_less_all_but_one_unit_of_a_lost_series) {
    for (const unsigned bets : {1u, 4u, 10u}) {
        for (const std::uint64_t spare : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{150}}) {
            SCOPED_TRACE(testing::Message() << bets << " bets, spare " << spare);
            table_rules cover;
            cover.win = double_zero_chance();
            cover.bets = bets;
            cover.rule = ruin_rule::cover;
            cover.bankroll = series_loss(bets) - 1 + spare;
            cover.series = 3000;
            table_rules drawdown = cover;
            drawdown.rule = ruin_rule::drawdown;
            drawdown.bankroll = spare;
            const skipping_player skipping_cover(cover);
            const skipping_player skipping_drawdown(drawdown);
            std::uint64_t ruined = 0;
            for (std::uint64_t player = 0; player < 2000; ++player) {
                player_draws first(5, player);
                player_draws second(5, player);
                const player_outcome outcome = skipping_cover.play(first);
                ASSERT_EQ(outcome, skipping_drawdown.play(second)) << "player " << player;
                ruined += outcome.end == player_end::ruined;
                player_draws third(5, player);
                player_draws fourth(5, player);
                ASSERT_EQ(play_bet_by_bet(cover, third), play_bet_by_bet(drawdown, fourth)) << "player " << player;
            }
            EXPECT_GT(ruined, 0u);
        }
    }
}

// A player whose first series is lost under cover with a bankroll of 2^bets - 1 exactly is
// ruined at series 1; one unit less and the player is ruined before playing.
TEST(many_players, cover_ruins_at_once_a_bankroll_short_of_one_lost_series) {
    table_rules rules;
    rules.rule = ruin_rule::cover;
    rules.bankroll = series_loss(rules.bets) - 1;
    rules.series = 100;
    player_draws draws(1, 0);
    EXPECT_EQ(skipping_player(rules).play(draws), (player_outcome{player_end::ruined, 0}));
    EXPECT_EQ(play_bet_by_bet(rules, draws), (player_outcome{player_end::ruined, 0}));
}

}  // namespace
}  // namespace martingale::odds
