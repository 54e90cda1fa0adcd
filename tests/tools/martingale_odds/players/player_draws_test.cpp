#include "martingale_odds/players/player_draws.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace martingale::odds {
namespace {

std::array<std::uint64_t, 9> first_draws(std::uint64_t seed, std::uint64_t player) {
    player_draws draws(seed, player);
    std::array<std::uint64_t, 9> bits{};
    for (std::uint64_t& value : bits) {
        value = draws.next_bits();
    }
    return bits;
}

// Nine draws cross two blocks of four: each block comes from its own counter.
TEST(player_draws, depend_on_the_seed_and_the_player_alone) {
    const auto player = first_draws(7, 3);
    EXPECT_EQ(first_draws(7, 3), player);
    EXPECT_NE(first_draws(7, 4), player);
    EXPECT_NE(first_draws(8, 3), player);
    for (std::size_t one = 0; one < player.size(); ++one) {
        for (std::size_t other = one + 1; other < player.size(); ++other) {
            EXPECT_NE(player[one], player[other]) << one << " " << other;
        }
    }
}

TEST(player_draws, give_uniforms_strictly_inside_the_unit_interval_and_integers_below_the_bound) {
    player_draws draws(1, 0);
    std::array<std::uint64_t, 37> seen{};
    for (int draw = 0; draw < 37'000; ++draw) {
        const double uniform = draws.next_open_unit();
        ASSERT_GT(uniform, 0.0);
        ASSERT_LT(uniform, 1.0);
        const std::uint64_t below = draws.next_below(37);
        ASSERT_LT(below, 37u);
        ++seen[below];
        ASSERT_LT(draws.next_below(16), 16u);
    }
    // Each value about 1000 times: 600 is more than 12 standard deviations away.
    for (const std::uint64_t count : seen) {
        EXPECT_GT(count, 600u);
    }
}

}  // namespace
}  // namespace martingale::odds
