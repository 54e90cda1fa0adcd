#include "plot_capital/reading/walk_constants.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "simulation/random_source.h"
#include "simulation/series_simulation.h"

namespace plot_capital {
namespace {

TEST(WalkConstants, PeriodRateLossesIsExactForAny64BitCount) {
    const struct {
        std::int64_t series;
        std::int64_t losses;
    } cases[] = {
        {0, 0},
        {period_series - 1, period_losses - 1},
        {period_series, period_losses},
        {10'001, 9},                                         // 10001 * 1049663 / 1074791487 = 9.77
        {1'000'000'000'000'000'001, 976'620'128'365'419},    // line 10^14
        {9'000'000'000'000'000'000, 8'789'581'155'288'774},  // n * period_losses would overflow
    };
    for (const auto& c : cases) {
        EXPECT_EQ(period_rate_losses(c.series), c.losses) << c.series;
    }
}

// Plays one period from seed 1 a series at a time, as the program does, and follows the lost
// series against floor(n * period_losses / period_series). About 10 s, under the
// sanitizers too: the loop keeps its state in registers, which they do not check.
TEST(WalkConstants, LossCountBoundsAreThoseOfOnePeriod) {
    martingale::random_source source;
    source.seed(martingale::initial_seed);
    std::int64_t losses = 0;
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    for (std::int64_t series = 1; series <= period_series; ++series) {
        losses += martingale::play_series(source) ? 0 : 1;
        const std::int64_t deviation = losses - period_rate_losses(series);
        lowest = deviation < lowest ? deviation : lowest;
        highest = deviation > highest ? deviation : highest;
    }
    EXPECT_EQ(losses, period_losses);
    EXPECT_EQ(lowest, lowest_loss_deviation);
    EXPECT_EQ(highest, highest_loss_deviation);
}

}  // namespace
}  // namespace plot_capital
