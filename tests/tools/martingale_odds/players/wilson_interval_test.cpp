#include "martingale_odds/players/wilson_interval.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace martingale::odds {
namespace {

struct wilson_case {
    std::uint64_t successes;
    std::uint64_t trials;
    double low;
    double high;
};

// Published 95% score intervals without continuity correction, to four places: the first
// four are the worked examples of the usual comparison of interval methods.
constexpr wilson_case published[] = {
    {81, 263, 0.2553, 0.3662}, {15, 148, 0.0624, 0.1605}, {0, 20, 0.0, 0.1611},  {1, 29, 0.0061, 0.1718},
    {5, 10, 0.2366, 0.7634},   {0, 10, 0.0, 0.2775},      {10, 10, 0.7225, 1.0},
};

TEST(wilson_interval, gives_the_published_intervals) {
    for (const wilson_case& known : published) {
        SCOPED_TRACE(testing::Message() << known.successes << "/" << known.trials);
        const probability_interval interval = wilson_interval(known.successes, known.trials);
        EXPECT_DOUBLE_EQ(interval.estimate, static_cast<double>(known.successes) / static_cast<double>(known.trials));
        EXPECT_NEAR(interval.low, known.low, 5e-5);
        EXPECT_NEAR(interval.high, known.high, 5e-5);
    }
}

TEST(wilson_interval, keeps_its_ends_at_zero_and_one_for_extreme_shares) {
    EXPECT_EQ(wilson_interval(0, 1'000'000'000).low, 0.0);
    EXPECT_GT(wilson_interval(0, 1'000'000'000).high, 0.0);
    EXPECT_EQ(wilson_interval(1'000'000'000, 1'000'000'000).high, 1.0);
    EXPECT_LT(wilson_interval(1'000'000'000, 1'000'000'000).low, 1.0);
}

TEST(wilson_interval, widens_with_z) {
    const probability_interval narrow = wilson_interval(30, 100);
    const probability_interval wide = wilson_interval(30, 100, 5.0);
    EXPECT_LT(wide.low, narrow.low);
    EXPECT_GT(wide.high, narrow.high);
}

}  // namespace
}  // namespace martingale::odds
