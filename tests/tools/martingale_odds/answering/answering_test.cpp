#include "martingale_odds/answering/answering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace martingale::odds {
namespace {

table_rules rules_of(win_chance win, unsigned bets, std::optional<std::uint64_t> bankroll,
                     ruin_rule rule = ruin_rule::drawdown) {
    table_rules rules;
    rules.win = std::move(win);
    rules.bets = bets;
    rules.bankroll = bankroll;
    rules.rule = rule;
    return rules;
}

TEST(OddsAnswering, ThisGeneratorPlaysOnlyTheProgramsGameWithABankroll) {
    struct game {
        table_rules rules;
        bool plays;
    };
    const std::vector<game> games{
        {rules_of(fair_chance(), 10, 1000), true},
        {rules_of({5, 10, "0.5"}, 10, 1000), true},
        {rules_of({2, 4, "2/4"}, 10, 1000, ruin_rule::cover), true},
        {rules_of(fair_chance(), 10, std::nullopt), false},  // no bankroll to ruin
        {rules_of(fair_chance(), 9, 1000), false},
        {rules_of(fair_chance(), 1, 1000), false},
        {rules_of(single_zero_chance(), 10, 1000), false},
        {rules_of({500000001, 1000000000, "0.500000001"}, 10, 1000), false},
        {rules_of({9223372036854775807u, 18446744073709551614u, "x"}, 10, 1000), true},
        {rules_of({9223372036854775808u, 18446744073709551615u, "x"}, 10, 1000), false},
    };
    for (const game& g : games) {
        SCOPED_TRACE(g.rules.win.spelling + " " + std::to_string(g.rules.bets));
        EXPECT_EQ(generator_plays(g.rules), g.plays);
    }
}

TEST(OddsAnswering, ChartSeriesSpreadEvenlyOnALogarithmicAxis) {
    for (const std::uint64_t last : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{150}, std::uint64_t{1000},
                                     std::uint64_t{1'000'000}, std::uint64_t{1'000'000'000'000}}) {
        SCOPED_TRACE(last);
        const std::vector<std::uint64_t> series = chart_series_up_to(last);
        ASSERT_FALSE(series.empty());
        EXPECT_EQ(series.front(), 1u);
        EXPECT_EQ(series.back(), last);
        EXPECT_TRUE(std::adjacent_find(series.begin(), series.end(), std::greater_equal<>{}) == series.end());
        EXPECT_LE(series.size(), 200u);
        // Every one while they fit, else steps of at most a few percent of the way.
        if (last <= 100) {
            EXPECT_EQ(series.size(), last);
        } else {
            for (std::size_t i = 1; i < series.size(); ++i) {
                const double step =
                    std::log(static_cast<double>(series[i])) - std::log(static_cast<double>(series[i - 1]));
                EXPECT_LE(step, std::log(static_cast<double>(last)) / 199 + std::log(2.0));
            }
            EXPECT_GE(series.size(), last >= 1000 ? 100u : last / 2);
        }
    }
}

}  // namespace
}  // namespace martingale::odds
