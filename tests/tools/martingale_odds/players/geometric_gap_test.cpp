#include "martingale_odds/players/geometric_gap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace martingale::odds {
namespace {

// The gap is the number of series up to and including the next lost one: more than k
// exactly when the uniform is at most (1 - q)^k.
struct gap_case {
    double loss_chance;
    double uniform;
    std::uint64_t gap;
};

constexpr gap_case cases[] = {
    {0.5, 0.75, 1},   {0.5, 0.5, 2},    {0.5, 0.4, 2},  {0.5, 0.25, 3},  {0.5, 0.2499, 3},
    {0.5, 0.1251, 3}, {0.5, 0.1249, 4}, {0.9, 0.11, 1}, {0.9, 0.099, 2}, {0.1, 0.91, 1},
    {0.1, 0.89, 2},   {0.1, 0.82, 2},   {0.1, 0.80, 3}, {1.0, 0.5, 1},   {1.0, 1e-300, 1},
};

TEST(geometric_gap, inverts_the_survival_chance) {
    for (const gap_case& known : cases) {
        SCOPED_TRACE(testing::Message() << "q " << known.loss_chance << " u " << known.uniform);
        EXPECT_EQ(geometric_gap(known.loss_chance).from_uniform(known.uniform), known.gap);
    }
}

// With q tiny, 1 - q loses most of q's digits and log(1 - q) with them; log1p keeps them. At
// u = e^-1 the gap is 1 + floor(1 / -log1p(-q)), within one of 1/q.
TEST(geometric_gap, keeps_its_precision_when_a_lost_series_is_rare) {
    for (const double q : {1e-6, 0x1p-20, 1e-12, 0x1p-40, 1e-15}) {
        SCOPED_TRACE(testing::Message() << "q " << q);
        const auto gap = static_cast<double>(geometric_gap(q).from_uniform(std::exp(-1.0)));
        EXPECT_NEAR(gap, 1.0 / q, 1.0 + 1e-9 / q);
    }
}

TEST(geometric_gap, gives_beyond_for_gaps_past_64_bit_counts) {
    EXPECT_EQ(geometric_gap(0x1p-62).from_uniform(0x1p-54), geometric_gap::beyond);
    EXPECT_EQ(geometric_gap(0.0).from_uniform(0.5), geometric_gap::beyond);
    EXPECT_LT(geometric_gap(0x1p-62).from_uniform(0.9), geometric_gap::beyond);
}

TEST(lost_series_chance, is_the_chance_of_every_bet_lost) {
    EXPECT_DOUBLE_EQ(lost_series_chance(1, 2, 10), 1.0 / 1024.0);
    EXPECT_DOUBLE_EQ(lost_series_chance(18, 37, 1), 19.0 / 37.0);
    EXPECT_NEAR(lost_series_chance(18, 38, 6), std::pow(20.0 / 38.0, 6), 1e-17);
    EXPECT_DOUBLE_EQ(lost_series_chance(1, 2, 30), 0x1p-30);
}

}  // namespace
}  // namespace martingale::odds
