#include "plot_capital/reading/walk_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "reporting/vocabulary/simulation_constants.h"
#include "simulation/series_simulation.h"
#include "tests/support/recorded_reports.h"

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

// The definition plays the generator's period one series at a time; in the same pass the
// lost series, against floor(n * period_losses / period_series) after each series n, stay
// within the bounds the chart tool takes for every part of the walk, and no run of series
// without a loss, across the period's end too, is longer than the tool takes. About 10 s, and under
// the sanitizers 10 s with g++ and 20 s with clang: the loop keeps its state in registers,
// which they do not check.
TEST(WalkConstants, TheOneByOneDefinitionPlaysOnePeriodWithinTheLossBounds) {
    using namespace martingale;
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    counted_reports reports;
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    // The series before the first loss and after the last join those of the next period.
    std::int64_t first_loss = 0;
    std::int64_t last_loss = 0;
    std::int64_t most_without_a_loss = 0;
    for (std::int64_t series = 1; series <= period_series; ++series) {
        const std::uint32_t losses_before = tally.losses;
        play_series_one_by_one(tally, source, 1, reports);
        if (tally.losses != losses_before) {
            if (first_loss == 0) {
                first_loss = series;
            } else {
                most_without_a_loss = std::max(most_without_a_loss, series - last_loss - 1);
            }
            last_loss = series;
        }
        const std::int64_t deviation = std::int64_t{tally.losses} - period_rate_losses(series);
        lowest = deviation < lowest ? deviation : lowest;
        highest = deviation > highest ? deviation : highest;
    }
    EXPECT_EQ(tally.series_number, series_per_period);
    EXPECT_EQ(tally.wins, wins_per_period);
    EXPECT_EQ(capital(tally), capital_per_period);
    EXPECT_EQ(reports.count, (series_per_period - 1) / report_interval);
    EXPECT_EQ(std::int64_t{tally.losses}, period_losses);
    EXPECT_EQ(lowest, lowest_loss_deviation);
    EXPECT_EQ(highest, highest_loss_deviation);
    most_without_a_loss = std::max(most_without_a_loss, period_series - last_loss + first_loss - 1);
    EXPECT_EQ(most_without_a_loss, most_series_without_a_loss);
}

}  // namespace
}  // namespace plot_capital
