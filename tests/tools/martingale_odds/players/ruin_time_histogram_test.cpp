#include "martingale_odds/players/ruin_time_histogram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace martingale::odds {
namespace {

constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();

TEST(ruin_time_histogram, holds_each_count_in_a_bin_exact_below_4096_and_narrow_above) {
    for (const std::uint64_t series :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4095}, std::uint64_t{4096}, std::uint64_t{4097},
          std::uint64_t{6001}, std::uint64_t{8191}, std::uint64_t{8192}, std::uint64_t{1'000'003},
          (std::uint64_t{1} << 40) + 12345, std::uint64_t{1} << 63, largest}) {
        SCOPED_TRACE(testing::Message() << series);
        const auto range = ruin_time_histogram::range_of(ruin_time_histogram::bin_of(series));
        EXPECT_LE(range.low, series);
        EXPECT_GE(range.high, series);
        if (series < ruin_time_histogram::exact_below) {
            EXPECT_EQ(range.low, range.high);
        } else {
            EXPECT_LE(range.high - range.low + 1, range.low / ruin_time_histogram::bins_per_doubling);
        }
    }
}

TEST(ruin_time_histogram, bins_follow_one_another_without_gap_or_overlap) {
    const std::size_t last = ruin_time_histogram::bin_of(largest);
    EXPECT_EQ(ruin_time_histogram::range_of(0).low, 0u);
    EXPECT_EQ(ruin_time_histogram::range_of(last).high, largest);
    for (std::size_t bin = 0; bin < last; ++bin) {
        ASSERT_EQ(ruin_time_histogram::range_of(bin).high + 1, ruin_time_histogram::range_of(bin + 1).low) << bin;
    }
}

TEST(ruin_time_histogram, finds_the_bin_of_each_rank) {
    ruin_time_histogram counts;
    ruin_time_histogram more;
    for (const std::uint64_t series : {std::uint64_t{5}, std::uint64_t{3}, std::uint64_t{9000}}) {
        counts.add(series);
    }
    more.add(3);
    more.add(std::uint64_t{1} << 50);
    counts.add(more);
    EXPECT_EQ(counts.range_at_rank(1).low, 3u);
    EXPECT_EQ(counts.range_at_rank(2).high, 3u);
    EXPECT_EQ(counts.range_at_rank(3).low, 5u);
    EXPECT_LE(counts.range_at_rank(4).low, 9000u);
    EXPECT_GE(counts.range_at_rank(4).high, 9000u);
    EXPECT_GT(counts.range_at_rank(4).low, 8990u);
    EXPECT_LE(counts.range_at_rank(5).low, std::uint64_t{1} << 50);
    EXPECT_GE(counts.range_at_rank(5).high, std::uint64_t{1} << 50);
}

}  // namespace
}  // namespace martingale::odds
