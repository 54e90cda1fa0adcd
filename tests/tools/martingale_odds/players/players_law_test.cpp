// The skipping simulator and the bet-by-bet player against each other and against answers in
// closed form. The seeds are fixed, so every check below gives the same verdict on every run:
// none can fail by chance once it has passed. Comparisons between two samples allow five
// standard deviations of their difference (a chance below 1e-6 per check, had the seed been
// drawn at random), comparisons with an exact value the 5-sigma Wilson interval, which the
// faults these tests are for (a gap one series off, ruin checked before the loss) leave far
// behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "martingale_odds/players/geometric_gap.h"
#include "martingale_odds/players/many_players.h"
#include "martingale_odds/players/order_statistic_interval.h"
#include "martingale_odds/players/player_estimates.h"
#include "martingale_odds/players/wilson_interval.h"
#include "martingale_odds/rules/table_rules.h"
#include "rule_case.h"

namespace martingale::odds {
namespace {

constexpr double sigmas = 5.0;
constexpr std::uint64_t bet_by_bet_players = 20'000;
constexpr std::uint64_t skipping_players = 200'000;

players_result played(const table_rules& rules, player_method method, std::uint64_t players,
                      std::vector<std::uint64_t> chart_series = {}) {
    players_request request;
    request.players = players;
    request.seed = 20270104;
    request.threads = 4;
    request.method = method;
    request.chart_series = std::move(chart_series);
    return play_players(rules, request);
}

// Two shares of independent samples, the same within `sigmas` standard deviations of their
// difference (pooled).
void expect_same_share(std::uint64_t first, std::uint64_t first_size, std::uint64_t second, std::uint64_t second_size) {
    const double n1 = static_cast<double>(first_size);
    const double n2 = static_cast<double>(second_size);
    const double pooled = static_cast<double>(first + second) / (n1 + n2);
    const double deviation = std::sqrt(pooled * (1.0 - pooled) * (1.0 / n1 + 1.0 / n2));
    EXPECT_LE(std::abs(static_cast<double>(first) / n1 - static_cast<double>(second) / n2), sigmas * deviation + 1e-12)
        << first << "/" << first_size << " against " << second << "/" << second_size;
}

// Two means with their 95% normal intervals, the same within `sigmas` standard deviations.
void expect_same_mean(const std::optional<double>& first, const std::optional<double>& first_low,
                      const std::optional<double>& first_high, const std::optional<double>& second,
                      const std::optional<double>& second_low, const std::optional<double>& second_high) {
    ASSERT_TRUE(first && second);
    const double first_error = (*first_high - *first_low) / (2 * normal_95_z);
    const double second_error = (*second_high - *second_low) / (2 * normal_95_z);
    EXPECT_LE(std::abs(*first - *second), sigmas * std::hypot(first_error, second_error) + 1e-9)
        << *first << " against " << *second;
}

const win_chance fair = fair_chance();
const win_chance single_zero = single_zero_chance();
const win_chance double_zero = double_zero_chance();

// Bankrolls below and above 2^bets, both rules of ruin, horizons and targets.
const rule_case agreement_cases[] = {
    {"fair, 1 bet, bankroll 1", fair, 1, 1, 50, {}, ruin_rule::drawdown},
    {"fair, 1 bet, bankroll 5, target 3", fair, 1, 5, 200, 3, ruin_rule::drawdown},
    {"single zero, 1 bet, cover 3", single_zero, 1, 3, 100, {}, ruin_rule::cover},
    {"fair, 6 bets, bankroll 40", fair, 6, 40, 1000, {}, ruin_rule::drawdown},
    {"double zero, 6 bets, bankroll 100", double_zero, 6, 100, 1000, {}, ruin_rule::drawdown},
    {"single zero, 6 bets, cover 200, target 100", single_zero, 6, 200, 2000, 100, ruin_rule::cover},
    {"double zero, 6 bets, cover 130, no horizon", double_zero, 6, 130, {}, {}, ruin_rule::cover},
    {"fair, 6 bets, bankroll 70, target 20, no horizon", fair, 6, 70, {}, 20, ruin_rule::drawdown},
    {"fair, 10 bets, bankroll 1000", fair, 10, 1000, 3000, {}, ruin_rule::drawdown},
    {"single zero, 10 bets, bankroll 3000, target 500", single_zero, 10, 3000, 3000, 500, ruin_rule::drawdown},
    {"double zero, 10 bets, cover 2100", double_zero, 10, 2100, 3000, {}, ruin_rule::cover},
    {"fair, 1 bet, no bankroll, target 5", fair, 1, {}, 100, 5, ruin_rule::drawdown},
};

TEST(players_law, skipping_simulator_agrees_with_the_bet_by_bet_player) {
    for (const rule_case& known : agreement_cases) {
        SCOPED_TRACE(known.name);
        const table_rules rules = rules_of(known);
        const std::uint64_t horizon = known.series.value_or(1000);
        const std::vector<std::uint64_t> chart{1, horizon / 10, horizon / 2, horizon};
        const players_result bet = played(rules, player_method::bet_by_bet, bet_by_bet_players, chart);
        const players_result skip = played(rules, player_method::skipping, skipping_players, chart);
        expect_same_share(bet.counts.ruined, bet.counts.players, skip.counts.ruined, skip.counts.players);
        expect_same_share(bet.counts.target_reached, bet.counts.players, skip.counts.target_reached,
                          skip.counts.players);
        for (std::size_t point = 0; point < chart.size(); ++point) {
            SCOPED_TRACE(testing::Message() << "after " << chart[point] << " series");
            expect_same_share(bet.counts.stopped_by(point), bet.counts.players, skip.counts.stopped_by(point),
                              skip.counts.players);
            expect_same_share(bet.counts.ruined_by(point), bet.counts.players, skip.counts.ruined_by(point),
                              skip.counts.players);
        }
        const player_estimates b = estimate_from_players(rules, bet);
        const player_estimates s = estimate_from_players(rules, skip);
        expect_same_mean(b.mean_series_to_end_estimate, b.mean_series_to_end_low, b.mean_series_to_end_high,
                         s.mean_series_to_end_estimate, s.mean_series_to_end_low, s.mean_series_to_end_high);
        EXPECT_EQ(b.mean_series_to_ruin_estimate.has_value(), s.mean_series_to_ruin_estimate.has_value());
        if (b.mean_series_to_ruin_estimate && s.mean_series_to_ruin_estimate) {
            expect_same_mean(b.mean_series_to_ruin_estimate, b.mean_series_to_ruin_low, b.mean_series_to_ruin_high,
                             s.mean_series_to_ruin_estimate, s.mean_series_to_ruin_low, s.mean_series_to_ruin_high);
        }
    }
}

// Shares known in closed form, q being the chance of a lost series. Under drawdown, a first
// lost series at or before series bankroll's complement, 2^bets - bankroll, ruins at once,
// so with a horizon no longer than that, ruin within it is the chance of a lost series
// within it, 1 - (1 - q)^horizon. Under cover, with a bankroll from 2^bets - 1 to twice that,
// the first lost series ruins up to series 2 (2^bets - 1) - bankroll. One lost series does not
// ruin a bankroll of 2^bets under drawdown, nor one of twice 2^bets - 1 under cover, nor
// does it ruin within one series. Reaching the target
// within as many series as the target needs every series won: (1 - q)^target.
struct closed_form_case {
    rule_case rules;
    double (*answer)(double q, const table_rules& rules);
    bool of_ruin;  // the share of ruined players, or else of players at the target
};

double lost_within_horizon(double q, const table_rules& rules) {
    return 1.0 - std::pow(1.0 - q, static_cast<double>(*rules.series));
}
double ruined_at_once(double, const table_rules&) { return 1.0; }
double never_ruined(double, const table_rules&) { return 0.0; }
double every_series_won(double q, const table_rules& rules) {
    return std::pow(1.0 - q, static_cast<double>(*rules.target));
}

const closed_form_case closed_form_cases[] = {
    {{"fair, 1 bet, bankroll 1, 1 series", fair, 1, 1, 1, {}, ruin_rule::drawdown}, lost_within_horizon, true},
    {{"single zero, 6 bets, bankroll 20, 30 series", single_zero, 6, 20, 30, {}, ruin_rule::drawdown},
     lost_within_horizon,
     true},
    {{"fair, 6 bets, bankroll 1, 60 series", fair, 6, 1, 60, {}, ruin_rule::drawdown}, lost_within_horizon, true},
    {{"fair, 6 bets, bankroll 64, 1 series", fair, 6, 64, 1, {}, ruin_rule::drawdown}, never_ruined, true},
    {{"fair, 6 bets, cover 126, 1 series", fair, 6, 126, 1, {}, ruin_rule::cover}, never_ruined, true},
    {{"double zero, 10 bets, bankroll 500, 400 series", double_zero, 10, 500, 400, {}, ruin_rule::drawdown},
     lost_within_horizon,
     true},
    {{"single zero, 6 bets, cover 100, 20 series", single_zero, 6, 100, 20, {}, ruin_rule::cover},
     lost_within_horizon,
     true},
    {{"fair, 1 bet, cover 1, 1 series", fair, 1, 1, 1, {}, ruin_rule::cover}, lost_within_horizon, true},
    {{"fair, 10 bets, cover 1000", fair, 10, 1000, 5, {}, ruin_rule::cover}, ruined_at_once, true},
    {{"single zero, 1 bet, target 5 in 5 series", single_zero, 1, 10, 5, 5, ruin_rule::drawdown},
     every_series_won,
     false},
    {{"fair, 6 bets, target 40 in 40 series", fair, 6, 1000, 40, 40, ruin_rule::drawdown}, every_series_won, false},
};

TEST(players_law, both_players_give_the_shares_known_in_closed_form) {
    for (const closed_form_case& known : closed_form_cases) {
        SCOPED_TRACE(known.rules.name);
        const table_rules rules = rules_of(known.rules);
        const double q = lost_series_chance(rules.win.numerator, rules.win.denominator, rules.bets);
        const double answer = known.answer(q, rules);
        for (const auto& [method, players] : {std::pair{player_method::bet_by_bet, bet_by_bet_players},
                                              std::pair{player_method::skipping, skipping_players}}) {
            SCOPED_TRACE(method == player_method::skipping ? "skipping" : "bet by bet");
            const players_result result = played(rules, method, players);
            const std::uint64_t hits = known.of_ruin ? result.counts.ruined : result.counts.target_reached;
            const probability_interval interval = wilson_interval(hits, result.counts.players, sigmas);
            EXPECT_TRUE(within(answer, interval.low, interval.high))
                << answer << " outside [" << interval.low << ", " << interval.high << "]";
        }
    }
}

// Under drawdown with a bankroll of 1 and 10 bets, a lost series up to series 1023 ruins at
// once: the series of ruin is the first lost series' up to there, and its median the first t
// with 1 - (1 - q)^t >= 1/2, below 1023. Along the chart, the share still playing after t
// series is (1 - q)^t.
TEST(players_law, median_series_to_ruin_and_chart_match_the_first_lost_series) {
    table_rules rules;
    rules.bankroll = 1;
    rules.series = 1023;
    const double q = lost_series_chance(1, 2, 10);
    const auto median = static_cast<std::uint64_t>(std::ceil(std::log(0.5) / std::log1p(-q)));
    ASSERT_LT(median, 1023u);
    const std::vector<std::uint64_t> chart{1, 100, 500, 1023};
    const players_result result = played(rules, player_method::skipping, skipping_players, chart);
    const player_estimates estimates = estimate_from_players(rules, result);
    ASSERT_TRUE(estimates.median_series_to_ruin_estimate && estimates.median_series_to_ruin_low &&
                estimates.median_series_to_ruin_high);
    EXPECT_LE(*estimates.median_series_to_ruin_low, *estimates.median_series_to_ruin_estimate);
    EXPECT_GE(*estimates.median_series_to_ruin_high, *estimates.median_series_to_ruin_estimate);
    const quantile_ranks wide = quantile_ranks_for(result.counts.players, 0.5, sigmas);
    EXPECT_LE(result.ruin_series.range_at_rank(wide.low).low, median);
    EXPECT_GE(result.ruin_series.range_at_rank(wide.high).high, median);
    // Beyond the share ruined within the horizon, about 63%, the quantiles are not seen.
    EXPECT_FALSE(estimates.quantile_90_series_to_ruin_low);
    EXPECT_FALSE(estimates.quantile_90_series_to_ruin_estimate);
    EXPECT_FALSE(estimates.mean_series_to_ruin_estimate);
    ASSERT_EQ(estimates.chart.size(), chart.size());
    for (std::size_t point = 0; point < chart.size(); ++point) {
        SCOPED_TRACE(testing::Message() << "after " << chart[point] << " series");
        EXPECT_EQ(estimates.chart[point].series, chart[point]);
        const double playing = std::pow(1.0 - q, static_cast<double>(chart[point]));
        const std::uint64_t players = result.counts.players;
        const probability_interval still = wilson_interval(players - result.counts.stopped_by(point), players, sigmas);
        EXPECT_TRUE(within(playing, still.low, still.high)) << playing;
        const probability_interval ruined = wilson_interval(result.counts.ruined_by(point), players, sigmas);
        EXPECT_TRUE(within(1.0 - playing, ruined.low, ruined.high)) << 1.0 - playing;
        EXPECT_DOUBLE_EQ(estimates.chart[point].still_playing_estimate, still.estimate);
        EXPECT_DOUBLE_EQ(estimates.chart[point].ruined_by_estimate, ruined.estimate);
    }
}

}  // namespace
}  // namespace martingale::odds
