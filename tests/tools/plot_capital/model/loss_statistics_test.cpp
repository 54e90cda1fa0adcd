#include "plot_capital/model/loss_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plot_capital {
namespace {

TEST(LossStatistics, FairRatesAreThoseOfALossInEvery1024Series) {
    EXPECT_EQ(expected_losses_per_line, 9.765625);
    EXPECT_NEAR(long_run_losses_per_line, 9.76620, 0.000005);
}

TEST(LossStatistics, BinomialChancesHaveTheFairGamesMeanAndVariance) {
    double total = 0;
    double mean = 0;
    double square = 0;
    for (std::int64_t k = 0; k <= 10000; ++k) {
        const double chance = binomial_chance(k);
        total += chance;
        mean += static_cast<double>(k) * chance;
        square += static_cast<double>(k * k) * chance;
    }
    EXPECT_NEAR(total, 1, 1e-9);
    EXPECT_NEAR(mean, 9.765625, 1e-7);
    EXPECT_NEAR(square - mean * mean, 10000.0 / 1024 * 1023 / 1024, 1e-6);
    EXPECT_NEAR(binomial_chance(0), std::pow(1023.0 / 1024, 10000), 1e-15);
}

TEST(LossStatistics, ZScoreCountsSigmasOfTheBinomialCount) {
    const double n = 1e8;
    const double sigma = std::sqrt(n / 1024 * 1023 / 1024);
    EXPECT_NEAR(losses_z_score(n / 1024, n), 0, 1e-12);
    EXPECT_NEAR(losses_z_score(n / 1024 + 2 * sigma, n), 2, 1e-9);
    EXPECT_NEAR(losses_z_score(n / 1024 - 3 * sigma, n), -3, 1e-9);
}

TEST(LossStatistics, HistogramRowsCountEachLossCountAgainstTheBinomial) {
    loss_histogram histogram;
    for (const std::int64_t lost : {9, 10, 10, 12, 31}) {
        histogram.add(lost);
    }
    EXPECT_EQ(histogram.total(), 5u);
    const auto rows = histogram_rows(histogram);
    ASSERT_EQ(rows.size(), 32u);  // up to the highest seen, past the binomial's tail for 5 intervals
    EXPECT_EQ(rows[10].seen, 2u);
    EXPECT_EQ(rows[11].seen, 0u);
    EXPECT_EQ(rows[31].seen, 1u);
    EXPECT_DOUBLE_EQ(rows[10].expected, 5 * binomial_chance(10));

    loss_histogram empty_tail;
    for (int i = 0; i < 1000000; ++i) {
        empty_tail.add(10);
    }
    // A million intervals expect half an interval or more up to 28 lost series, 0.32 at 29.
    EXPECT_EQ(histogram_rows(empty_tail).size(), 30u);
}

}  // namespace
}  // namespace plot_capital
