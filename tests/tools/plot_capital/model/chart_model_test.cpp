#include "plot_capital/model/chart_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {
namespace {

constexpr std::int64_t period = 1'074'791'487;

walk_point point_at(std::int64_t k, std::int64_t losses) {
    const std::int64_t series_played = 10000 * k + 1;
    return {k, series_played, losses, series_played - 1024 * losses};
}

// A chart of lines 1 and `last_line` only, as the builder takes any increasing lines.
chart two_line_chart(std::int64_t last_line) {
    chart_builder builder;
    builder.add(point_at(1, 12));
    builder.add(point_at(last_line, 20));
    return builder.finish();
}

TEST(ChartModel, CapitalIsDrawnAgainstSeriesPlayed) {
    // The program's first lines: series numbers 10000, 20000, 30000; losses 12, 23, 31.
    chart_builder builder;
    builder.add(point_at(1, 12));
    builder.add(point_at(2, 23));
    builder.add(point_at(3, 31));
    const chart c = builder.finish();
    EXPECT_EQ(c.capital, (std::vector<chart_point>{{10001, -2287}, {20001, -3551}, {30001, -1743}}));
    EXPECT_EQ(c.first_x, 10001);
    EXPECT_EQ(c.last_x, 30001);
    EXPECT_EQ(c.histogram[11].seen, 1u);  // 23 - 12
    EXPECT_EQ(c.histogram[8].seen, 1u);   // 31 - 23
    EXPECT_EQ(c.histogram.size(), 12u);   // up to 11: the first line's 12 is not an interval of 10,000
    ASSERT_EQ(c.loss_rate.size(), 3u);
    EXPECT_EQ(c.loss_rate[2].x, 30001);
    EXPECT_NEAR(c.loss_rate[2].y, (31 - 30001.0 / 1024) / std::sqrt(30001.0 / 1024 * 1023 / 1024), 1e-12);
}

// The rate panel is on a log axis, so its columns are even in log x: the first lines, a
// doubling or more apart, keep a column each, while even columns in x would merge them.
TEST(ChartModel, RateColumnsAreEvenInLogX) {
    chart_builder builder;
    for (std::int64_t k = 1; k <= 20000; ++k) {
        builder.add(point_at(k, k * 10 - k % 3));
    }
    const chart c = builder.finish();
    ASSERT_GE(c.loss_rate.size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) {
        EXPECT_EQ(c.loss_rate[i].x, 10000.0 * static_cast<double>(i + 1) + 1) << i;
    }
}

TEST(ChartModel, FairBandIsTwoSigmaOfTheFairGameOverTheWholeRange) {
    const chart c = two_line_chart(1000);
    ASSERT_EQ(c.fair_band.size(), chart_builder::band_samples);
    EXPECT_EQ(c.fair_band.front().x, 10001);
    EXPECT_EQ(c.fair_band.back().x, 10000001);
    for (const chart_point& p : c.fair_band) {
        EXPECT_NEAR(p.y, 2 * std::sqrt(1023 * p.x), 1e-9 * p.y);
    }
}

TEST(ChartModel, DriftLineAndPeriodsFromTwoPeriodsOn) {
    const std::int64_t two_periods_line = (2 * period - 1) / 10000 + 1;  // first line past 2 periods
    const chart short_of_two = two_line_chart(two_periods_line - 1);
    EXPECT_TRUE(short_of_two.drift.empty());
    EXPECT_TRUE(short_of_two.period_boundaries.empty());
    EXPECT_TRUE(short_of_two.long_run_rate.empty());

    const chart two = two_line_chart(two_periods_line);
    const double last_x = 10000.0 * static_cast<double>(two_periods_line) + 1;
    ASSERT_EQ(two.drift.size(), 2u);
    EXPECT_EQ(two.drift[0].x, 10001);
    EXPECT_NEAR(two.drift[0].y, -63425.0 * 10001 / period, 1e-9);
    EXPECT_EQ(two.drift[1].x, last_x);
    EXPECT_NEAR(two.drift[1].y, -63425.0 * last_x / period, 1e-6);
    EXPECT_NEAR(two.drift[1].y, -2 * 63425, 1);
    EXPECT_EQ(two.period_boundaries, (std::vector<double>{period, 2 * period}));
    // Where the generator's long-run rate of 9.76620 per 10,000 stands in sigmas of the fair rate.
    ASSERT_FALSE(two.long_run_rate.empty());
    const chart_point end = two.long_run_rate.back();
    EXPECT_NEAR(end.x, last_x, 1e-3);
    const double long_run_rate = 10000.0 * 1049663 / period;
    EXPECT_NEAR(end.y, (long_run_rate - 9.765625) / (10000 * std::sqrt(1.0 / 1024 * 1023 / 1024 / end.x)), 1e-9);
}

TEST(ChartModel, PeriodBoundariesOnlyWhenFewEnoughToSee) {
    EXPECT_EQ(two_line_chart(20 * period / 10000 + 1).period_boundaries.size(), 20u);
    EXPECT_TRUE(two_line_chart(21 * period / 10000 + 1).period_boundaries.empty());
    EXPECT_FALSE(two_line_chart(21 * period / 10000 + 1).drift.empty());
}

// A sample of every K-th line counts the lost series per K * 10,000 between its lines while
// that is at most a hundredth of a period (K up to 1074); over longer strides it keeps the
// capital less the drift line at each line instead.
TEST(ChartModel, StrideSampleCountsLossesPerStrideOrFollowsTheDriftLine) {
    // A thousand lines 1074 apart, 10,486 to 10,490 lost between them, at the law's mean.
    chart_builder short_stride{1074};
    std::int64_t losses = 12;
    for (std::int64_t k = 0; k < 1000; ++k) {
        losses += k == 0 ? 0 : 10'486 + k % 5;
        short_stride.add(point_at(1 + 1074 * k, losses));
    }
    const chart counted = short_stride.finish();
    EXPECT_EQ(counted.every, 1074);
    EXPECT_TRUE(counted.drift_residual.empty());
    ASSERT_GE(counted.histogram.size(), 3u);
    const auto row = [&](std::int64_t lost) {
        return counted.histogram[static_cast<std::size_t>(lost - counted.histogram.front().lost)];
    };
    EXPECT_EQ(row(10'486).seen, 199u);
    EXPECT_EQ(row(10'490).seen, 200u);
    EXPECT_EQ(row(10'491).seen, 0u);
    EXPECT_DOUBLE_EQ(row(10'491).expected, 999 * binomial_chance(10'491, 10'740'000));
    // The rows span the law's tails, where fewer than half an interval is expected, not from 0.
    const auto& rows = counted.histogram;
    EXPECT_LT(rows.front().expected, 0.5);
    EXPECT_GE(rows[1].expected, 0.5);
    EXPECT_GE(rows[rows.size() - 2].expected, 0.5);
    EXPECT_LT(rows.back().expected, 0.5);
    EXPECT_GT(rows.front().lost, 10'000);

    chart_builder long_stride{1075};
    long_stride.add(point_at(1, 12));
    long_stride.add(point_at(1076, 12 + 10'500));
    const chart followed = long_stride.finish();
    EXPECT_TRUE(followed.histogram.empty());
    ASSERT_EQ(followed.drift_residual.size(), 2u);
    const double x = 10'760'001;
    EXPECT_EQ(followed.drift_residual[1].x, x);
    EXPECT_NEAR(followed.drift_residual[1].y, x - 1024.0 * 10'512 + 63'425 * x / period, 1e-6);
}

// A window of no more series than before it keeps its own rate at every line after the
// first: the lost series since the first line in sigmas of a fair count over the series since.
// Lines that reach twice as far as their first keep none: their rate since series 0 moves.
TEST(ChartModel, AWindowKeepsItsOwnRate) {
    const struct {
        std::int64_t first_line;
        std::int64_t lines;
        bool kept;
    } cases[] = {{1, 3, false}, {2, 3, true}, {1000, 1001, true}, {1000, 1002, false}, {219'000'000, 50, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_line);
        chart_builder builder;
        for (std::int64_t k = c.first_line; k < c.first_line + c.lines; ++k) {
            builder.add(point_at(k, k * 10 + k % 3));
        }
        const chart window = builder.finish();
        if (!c.kept) {
            EXPECT_TRUE(window.window_rate.empty());
            continue;
        }
        ASSERT_EQ(window.window_rate.size(), static_cast<std::size_t>(c.lines - 1));
        const std::int64_t last = c.first_line + c.lines - 1;
        const double series = 10'000.0 * static_cast<double>(last - c.first_line);
        const auto losses = static_cast<double>(last * 10 + last % 3 - (c.first_line * 10 + c.first_line % 3));
        EXPECT_EQ(window.window_rate.back().x, 10'000.0 * static_cast<double>(last) + 1);
        EXPECT_NEAR(window.window_rate.back().y, (losses - series / 1024) / std::sqrt(series / 1024 * 1023 / 1024),
                    1e-9);
    }
}

// Over long strides every line's capital less the drift line is counted in the bins of its
// distribution between the period's bounds, the lowest and highest in the end bins.
TEST(ChartModel, CountsTheCapitalLessTheDriftLineInBins) {
    chart_builder builder{1075};
    const std::int64_t lines = 40;
    for (std::int64_t i = 0; i < lines; ++i) {
        const std::int64_t k = 1 + i * 1075;
        const std::int64_t series_played = 10'000 * k + 1;
        builder.add(point_at(k, period_rate_losses(series_played) + (i % 2 == 0 ? -886 : 391)));
    }
    const chart c = builder.finish();
    ASSERT_EQ(c.residual_counts.size(), residual_bins);
    std::uint64_t total = 0;
    for (const std::uint64_t count : c.residual_counts) {
        total += count;
    }
    EXPECT_EQ(total, static_cast<std::uint64_t>(lines));
    // 886 lost series below the rate: the capital 1024 x 886 above the drift line and at most
    // 1024 more, in the top bin; 391 above it: the capital as far below, in the bottom bin.
    EXPECT_EQ(c.residual_counts.back(), 20u);
    EXPECT_EQ(c.residual_counts.front(), 20u);
}

}  // namespace
}  // namespace plot_capital
