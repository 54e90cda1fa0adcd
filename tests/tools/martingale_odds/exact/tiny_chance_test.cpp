#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "answered.h"
#include "martingale_odds/exact/exact_answer.h"
#include "martingale_odds/exact/ruin_within.h"
#include "martingale_odds/exact/series_odds.h"

namespace martingale::odds {
namespace {

using testing::answered;

table_rules rules_of(win_chance win, unsigned bets, std::uint64_t bankroll, std::uint64_t series) {
    table_rules rules;
    rules.win = win;
    rules.bets = bets;
    rules.bankroll = bankroll;
    rules.series = series;
    return rules;
}

// log10 of P(X >= k), X binomial(n, 1/2), from the binomial coefficients in long double.
long double log10_fair_upper_tail(std::uint64_t n, std::uint64_t k) {
    long double sum = 0;
    const long double nn = static_cast<long double>(n);
    const long double largest = std::lgamma(nn + 1) - std::lgamma(static_cast<long double>(k) + 1) -
                                std::lgamma(nn - static_cast<long double>(k) + 1);
    for (std::uint64_t j = k; j <= n; ++j) {
        const long double jj = static_cast<long double>(j);
        sum += std::exp(std::lgamma(nn + 1) - std::lgamma(jj + 1) - std::lgamma(nn - jj + 1) - largest);
    }
    return (largest + std::log(sum) - nn * std::log(2.0L)) / std::log(10.0L);
}

// Chances of ruin within the horizon far below the smallest double, by each way of summing:
// the reflection for one bet, the fair run, and each term afresh at a fair table and away
// from one. Most need every series lost: q^H exactly.
TEST(TinyChance, RuinWithinIsGivenByItsLogarithm) {
    const double log10_2 = std::log10(2.0), log10_single_zero = std::log10(19.0 / 37.0);
    const long double reflected =
        std::log10(std::pow(10.0L, log10_fair_upper_tail(3000, 2995) - log10_fair_upper_tail(3000, 2996)) + 1) +
        log10_fair_upper_tail(3000, 2996);
    const struct {
        table_rules rules;
        double log10;
    } cases[] = {
        {rules_of(fair_chance(), 1, 100'000, 100'000), -1e5 * log10_2},
        {rules_of(fair_chance(), 1, 2990, 3000), static_cast<double>(reflected)},
        {rules_of(single_zero_chance(), 1, 5000, 5000), 5000 * log10_single_zero},
        {rules_of(fair_chance(), 2, 3 * 2000, 2000), -4000 * log10_2},
        {rules_of(single_zero_chance(), 2, 3 * 1000, 1000), 2000 * log10_single_zero},
        {rules_of(fair_chance(), 10, 1023 * 400, 400), -4000 * log10_2},
    };
    // Through the sum itself: the whole answer's quantile searches would cost seconds here.
    for (const auto& c : cases) {
        const std::string where = c.rules.win.spelling + " bets " + std::to_string(c.rules.bets) + " within " +
                                  std::to_string(*c.rules.series);
        const series_odds odds = series_odds_of(c.rules.win, c.rules.bets);
        const auto log_ruined = drawdown_log_ruin_within(odds, *c.rules.bankroll, *c.rules.series);
        ASSERT_TRUE(log_ruined.has_value()) << where;
        // 1e-9 relative on the chance itself.
        EXPECT_NEAR(*log_ruined / std::log(10.0), c.log10, 4e-10 + 1e-16 * std::fabs(c.log10)) << where;
        // One unit more cannot be lost in that many series: exactly 0.
        const std::uint64_t richer = *c.rules.bankroll + (c.rules.bets == 1 ? 11 : 1);
        EXPECT_EQ(drawdown_log_ruin_within(odds, richer, *c.rules.series), -HUGE_VAL) << where;
    }
    // The whole answer carries the logarithm beside a double too small to hold the chance.
    const table_rules flat = cases[0].rules;
    const exact_answer answer = answered(flat);
    ASSERT_TRUE(answer.ruin_within.has_value());
    EXPECT_LT(*answer.ruin_within, 1e-300);
    ASSERT_TRUE(answer.ruin_within_log10.has_value());
    EXPECT_NEAR(*answer.ruin_within_log10, cases[0].log10, 4e-10 + 1e-16 * std::fabs(cases[0].log10));
    table_rules richer = flat;
    richer.bankroll = *flat.bankroll + 11;
    const exact_answer none = answered(richer);
    EXPECT_EQ(none.ruin_within, 0.0);
    EXPECT_FALSE(none.ruin_within_log10.has_value());
    // A chance a double holds has no logarithm beside it.
    EXPECT_FALSE(answered(rules_of(fair_chance(), 1, 830, 830)).ruin_within_log10.has_value());
}

// The chance that a series is lost, (1 - P)^N, and reaching the target first: at 1/3 with one
// bet from 1 unit to +2000, 1 / (2^2001 - 1).
TEST(TinyChance, SeriesLostAndTargetFirstAreGivenByTheirLogarithms) {
    table_rules almost_sure;
    almost_sure.win = {999'999'999'999, 1'000'000'000'000, "almost"};
    almost_sure.bets = 30;
    const exact_answer lost = answered(almost_sure);
    EXPECT_EQ(lost.series_lost, 0);
    ASSERT_TRUE(lost.series_lost_log10.has_value());
    EXPECT_NEAR(*lost.series_lost_log10, -360, 1e-9);
    almost_sure.bets = 20;
    EXPECT_FALSE(answered(almost_sure).series_lost_log10.has_value()) << "1e-240 is a double";

    table_rules reaching;
    reaching.win = {1, 3, "1/3"};
    reaching.bets = 1;
    reaching.bankroll = 1;
    reaching.target = 2000;
    const exact_answer far = answered(reaching);
    ASSERT_TRUE(far.target_first && far.target_first_log10);
    EXPECT_LT(*far.target_first, 1e-300);
    EXPECT_NEAR(*far.target_first_log10, -2001 * std::log10(2.0), 4e-10);
    reaching.target = 1000;
    EXPECT_FALSE(answered(reaching).target_first_log10.has_value()) << "2^-1001 is a double";
}

// With a target and a horizon the chance comes from a recursion in doubles: a chance of ruin
// lost below them is told as such where ruin is possible (2000 series lost in a row), and not
// where it is not.
TEST(TinyChance, RuinBeforeTheTargetBelowADoubleIsToldAsSuch) {
    table_rules rules = rules_of(fair_chance(), 1, 2000, 2000);
    rules.target = 5;
    const exact_answer possible = answered(rules);
    ASSERT_TRUE(possible.ruin_within.has_value());
    EXPECT_LT(*possible.ruin_within, 1e-300);
    EXPECT_TRUE(possible.ruin_within_below_double);
    rules.series = 1999;
    const exact_answer impossible = answered(rules);
    EXPECT_EQ(impossible.ruin_within, 0.0);
    EXPECT_FALSE(impossible.ruin_within_below_double);
    rules.bankroll = 20;
    rules.series = 25;
    EXPECT_FALSE(answered(rules).ruin_within_below_double) << "a chance a double holds";
}

}  // namespace
}  // namespace martingale::odds
