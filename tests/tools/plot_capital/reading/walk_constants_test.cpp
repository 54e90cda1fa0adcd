#include "plot_capital/reading/walk_constants.h"

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
}  // namespace plot_capital
