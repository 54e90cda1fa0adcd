#include "martingale_odds/exact/ruin_bound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "martingale_odds/exact/ruin_within.h"

namespace martingale::odds {
namespace {

// The bound lies above the exact chance for tables against, at and in favour of the player,
// near ruin and far from it; and far from it it is small, so that it can stand in for the
// chance when telling that it is below a share. The lower bound, the chance of ending ruined,
// lies below it.
TEST(RuinWithinBound, LiesAboveTheExactChanceAndIsSmallFarFromRuin) {
    const win_chance chances[] = {fair_chance(), single_zero_chance(), {3, 5, "3/5"}};
    const struct {
        unsigned bets;
        std::uint64_t bankroll, horizon;
    } sizes[] = {{1, 10, 50},          {1, 1000, 100'000}, {2, 30, 100},          {3, 500, 1000},     {6, 300, 100'000},
                 {6, 20'000, 100'000}, {10, 5000, 3000},   {10, 1023, 1'000'000}, {20, 3'000'000, 10}};
    for (const auto& win : chances) {
        for (const auto& size : sizes) {
            const series_odds odds = series_odds_of(win, size.bets);
            const std::string where = win.spelling + " bets " + std::to_string(size.bets) + " bankroll " +
                                      std::to_string(size.bankroll) + " within " + std::to_string(size.horizon);
            const auto exact = drawdown_log_ruin_within(odds, size.bankroll, size.horizon);
            ASSERT_TRUE(exact.has_value()) << where;
            const double bound = log_ruin_within_bound(odds, size.bankroll, size.horizon);
            EXPECT_LE(bound, 0) << where;
            EXPECT_GE(bound, *exact - 1e-12) << where;
            EXPECT_LE(log_ruin_within_lower_bound(odds, size.bankroll, size.horizon), *exact + 1e-12) << where;
        }
    }
    // 20,000 units at a fair table with 6 bets: 100,000 series move the drop by about 25,000
    // on either side, so the chance is small, and so is the bound.
    const series_odds fair6 = series_odds_of(fair_chance(), 6);
    EXPECT_LT(log_ruin_within_bound(fair6, 1'000'000, 100'000), -100);
    EXPECT_LT(log_ruin_within_bound(series_odds_of(fair_chance(), 1), 1000, 10'000), -40);
}

// Far past the bulk of the law the lower bound alone is near 1, so that it can tell that the
// chance has reached a share: single-zero with 2 bets and 1,000 units loses about 0.055 units
// a series, so 40,000 series end some 2,200 units down, give or take 350, and 5,000 series
// some 270 units down, give or take 125.
TEST(RuinWithinBound, TheLowerOneNearsCertaintyPastTheLawsBulk) {
    const series_odds odds = series_odds_of(single_zero_chance(), 2);
    EXPECT_GT(log_ruin_within_lower_bound(odds, 1000, 40'000), std::log(0.99));
    EXPECT_LT(log_ruin_within_lower_bound(odds, 1000, 5'000), -10);
    EXPECT_EQ(log_ruin_within_lower_bound(odds, 1000, 0), -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace martingale::odds
