#include "martingale_odds/players/wide_sum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace martingale::odds {
namespace {

constexpr std::uint64_t all_ones = std::numeric_limits<std::uint64_t>::max();

struct square_case {
    std::uint64_t value;
    std::uint64_t high;
    std::uint64_t low;
};

// (2^32 + 1)^2 = 2^64 + 2^33 + 1; (2^64 - 1)^2 = (2^64 - 2) 2^64 + 1; (2^63)^2 = 2^62 2^64.
constexpr square_case squares[] = {
    {0, 0, 0},
    {3, 0, 9},
    {0xffffffff, 0, 0xfffffffe00000001},
    {0x100000001, 1, 0x200000001},
    {std::uint64_t{1} << 63, std::uint64_t{1} << 62, 0},
    {all_ones, all_ones - 1, 1},
};

TEST(wide_sum, squares_exactly_in_128_bits) {
    for (const square_case& known : squares) {
        SCOPED_TRACE(testing::Message() << known.value);
        wide_sum sum;
        sum.add_square(known.value);
        EXPECT_EQ(sum.high(), known.high);
        EXPECT_EQ(sum.low(), known.low);
        EXPECT_FALSE(sum.overflowed());
    }
}

TEST(wide_sum, carries_into_the_high_word_and_sees_overflow) {
    wide_sum sum;
    sum.add(all_ones);
    sum.add(2);
    EXPECT_EQ(sum.high(), 1u);
    EXPECT_EQ(sum.low(), 1u);

    wide_sum full;
    full.add_square(all_ones);  // 2^128 - 2^65 + 1
    full.add(sum);              // + 2^64 + 1
    EXPECT_FALSE(full.overflowed());
    EXPECT_EQ(full.high(), all_ones);
    EXPECT_EQ(full.low(), 2u);
    full.add(all_ones - 1);  // past 2^128 - 1 by the carry from the low word alone
    EXPECT_TRUE(full.overflowed());

    wide_sum twice;
    twice.add_square(all_ones);
    twice.add_square(all_ones);
    EXPECT_TRUE(twice.overflowed());
}

}  // namespace
}  // namespace martingale::odds
