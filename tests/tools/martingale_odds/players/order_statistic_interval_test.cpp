#include "martingale_odds/players/order_statistic_interval.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace martingale::odds {
namespace {

struct ranks_case {
    std::uint64_t size;
    double share;
    quantile_ranks expected;
};

// The median of 100 values lies between the 40th and the 61st with about 95% confidence, as
// the tables of order statistics give; the others follow the same normal approximation, and a
// small sample clips the ranks to its ends.
constexpr ranks_case cases[] = {
    {100, 0.5, {50, 40, 61}},           {101, 0.5, {51, 40, 62}}, {1000, 0.9, {900, 881, 920}},
    {10'000, 0.99, {9900, 9880, 9921}}, {5, 0.5, {3, 1, 5}},      {1, 0.99, {1, 1, 1}},
};

TEST(quantile_ranks_for, gives_the_ranks_of_the_estimate_and_its_interval) {
    for (const ranks_case& known : cases) {
        SCOPED_TRACE(testing::Message() << known.share << " of " << known.size);
        const quantile_ranks ranks = quantile_ranks_for(known.size, known.share);
        EXPECT_EQ(ranks.estimate, known.expected.estimate);
        EXPECT_EQ(ranks.low, known.expected.low);
        EXPECT_EQ(ranks.high, known.expected.high);
    }
}

}  // namespace
}  // namespace martingale::odds
