// Both players against the exact answers. The seed is fixed, so each check gives the same
// verdict on every run; the intervals are taken at five standard deviations, where a check
// that passes for a sound simulator would fail by chance below once in a million for a seed
// drawn at random, and where the faults these tests are for still show.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "martingale_odds/exact/exact_answer.h"
#include "martingale_odds/players/exact_coverage.h"
#include "martingale_odds/players/many_players.h"
#include "martingale_odds/players/player_estimates.h"
#include "martingale_odds/rules/table_rules.h"
#include "rule_case.h"

namespace martingale::odds {
namespace {

constexpr double sigmas = 5.0;

// Bankrolls below and above 2^bets, both rules, with and without a horizon or a target.
const rule_case cases[] = {
    {"fair, 10 bets, bankroll 1000, 3000 series", fair_chance(), 10, 1000, 3000, {}, ruin_rule::drawdown},
    {"single zero, 6 bets, cover 200, 2000 series", single_zero_chance(), 6, 200, 2000, {}, ruin_rule::cover},
    {"double zero, 6 bets, cover 130", double_zero_chance(), 6, 130, {}, {}, ruin_rule::cover},
    {"single zero, 1 bet, bankroll 20, 500 series", single_zero_chance(), 1, 20, 500, {}, ruin_rule::drawdown},
    {"double zero, 10 bets, bankroll 800", double_zero_chance(), 10, 800, {}, {}, ruin_rule::drawdown},
    {"single zero, 10 bets, bankroll 3000, target 500", single_zero_chance(), 10, 3000, {}, 500, ruin_rule::drawdown},
    {"fair, 6 bets, bankroll 70, target 20", fair_chance(), 6, 70, {}, 20, ruin_rule::drawdown},
    {"fair, 1 bet, bankroll 5, target 3", fair_chance(), 1, 5, {}, 3, ruin_rule::drawdown},
    {"double zero, 10 bets, cover 2100, target 300, 3000 series", double_zero_chance(), 10, 2100, 3000, 300,
     ruin_rule::cover},
    {"fair, 10 bets, cover 1000, 10 series", fair_chance(), 10, 1000, 10, {}, ruin_rule::cover},
};

void expect_covered(const std::optional<bool>& covered, const char* key, int& compared) {
    if (covered) {
        ++compared;
        EXPECT_TRUE(*covered) << key;
    }
}

TEST(players_exact, both_players_hold_the_exact_answers_within_their_intervals) {
    for (const rule_case& known : cases) {
        SCOPED_TRACE(known.name);
        const table_rules rules = rules_of(known);
        const auto answer = answer_exactly(rules);
        ASSERT_TRUE(std::holds_alternative<exact_answer>(answer)) << std::get<refusal>(answer).message;
        const exact_answer& exact = std::get<exact_answer>(answer);
        for (const auto& [method, players] : {std::pair{player_method::bet_by_bet, std::uint64_t{20'000}},
                                              std::pair{player_method::skipping, std::uint64_t{200'000}}}) {
            SCOPED_TRACE(method == player_method::skipping ? "skipping" : "bet by bet");
            players_request request;
            request.players = players;
            request.seed = 4;
            request.threads = 4;
            request.method = method;
            const player_estimates estimates = estimate_from_players(rules, play_players(rules, request), sigmas);
            const exact_coverage coverage = coverage_of(rules, estimates, exact);
            int compared = 0;
            expect_covered(coverage.ruin_within, "ruin_within", compared);
            expect_covered(coverage.target_first, "target_first", compared);
            expect_covered(coverage.median_series_to_ruin, "median_series_to_ruin", compared);
            expect_covered(coverage.quantile_90_series_to_ruin, "quantile_90_series_to_ruin", compared);
            expect_covered(coverage.quantile_99_series_to_ruin, "quantile_99_series_to_ruin", compared);
            expect_covered(coverage.mean_series_to_ruin, "mean_series_to_ruin", compared);
            expect_covered(coverage.mean_series_to_end, "mean_series_to_end", compared);
            EXPECT_GT(compared, 0);
        }
    }
}

// The share still playing along the chart against the exact chance of ruin by each series.
TEST(players_exact, chart_follows_the_exact_chance_of_ruin) {
    table_rules rules;
    rules.win = single_zero_chance();
    rules.bets = 8;
    rules.bankroll = 600;
    rules.series = 5000;
    players_request request;
    request.players = 200'000;
    request.seed = 9;
    request.chart_series = {1, 10, 100, 300, 1000, 2500, 5000};
    const player_estimates estimates = estimate_from_players(rules, play_players(rules, request), sigmas);
    ASSERT_EQ(estimates.chart.size(), request.chart_series.size());
    for (const chart_point_estimate& point : estimates.chart) {
        SCOPED_TRACE(testing::Message() << "after " << point.series << " series");
        const auto ruined = ruin_probability_within(rules, point.series);
        ASSERT_TRUE(std::holds_alternative<double>(ruined));
        const double chance = std::get<double>(ruined);
        EXPECT_LE(point.ruined_by_low, chance);
        EXPECT_GE(point.ruined_by_high, chance);
        EXPECT_LE(point.still_playing_low, 1.0 - chance);
        EXPECT_GE(point.still_playing_high, 1.0 - chance);
    }
}

struct quantile_case {
    const char* name;
    std::optional<ruin_quantile> exact;
    std::optional<std::uint64_t> low;
    std::optional<std::uint64_t> high;
    std::optional<std::uint64_t> horizon;
    std::optional<bool> covered;
};

// Empty ends of the players' interval are ranks not ruined within the run.
const quantile_case quantile_cases[] = {
    {"inside", ruin_quantile{ruin_quantile::kind::at, 50}, 40, 60, {}, true},
    {"at the ends", ruin_quantile{ruin_quantile::kind::at, 40}, 40, 40, {}, true},
    {"below", ruin_quantile{ruin_quantile::kind::at, 39}, 40, 60, {}, false},
    {"above", ruin_quantile{ruin_quantile::kind::at, 61}, 40, 60, {}, false},
    {"open above", ruin_quantile{ruin_quantile::kind::at, 900}, 40, {}, 100, true},
    {"past the horizon", ruin_quantile{ruin_quantile::kind::at, 900}, {}, {}, 100, true},
    {"within the horizon, players beyond", ruin_quantile{ruin_quantile::kind::at, 90}, {}, {}, 100, false},
    {"never, players at a series", ruin_quantile{ruin_quantile::kind::never, 0}, 40, 60, {}, false},
    {"never, players never", ruin_quantile{ruin_quantile::kind::never, 0}, {}, {}, {}, true},
    {"no exact answer", std::nullopt, 40, 60, {}, std::nullopt},
};

TEST(quantile_covers, reads_empty_ends_as_ranks_not_ruined_within_the_run) {
    for (const quantile_case& known : quantile_cases) {
        SCOPED_TRACE(known.name);
        EXPECT_EQ(quantile_covers(known.exact, known.low, known.high, known.horizon), known.covered);
    }
}

}  // namespace
}  // namespace martingale::odds
