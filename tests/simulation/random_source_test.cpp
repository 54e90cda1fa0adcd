#include "simulation/random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace martingale {
namespace {

TEST(RandomSource, FirstTenDrawsAfterSeedOne) {
    constexpr std::array<std::uint32_t, 10> expected{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    random_source source;
    source.seed(1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(source.draw(), expected[i]) << "draw " << i;
    }
}

TEST(RandomSource, StartsAsIfSeededWithOne) {
    random_source unseeded;
    random_source seeded;
    seeded.seed(1);
    EXPECT_EQ(unseeded.draw(), seeded.draw());
}

TEST(RandomSource, BitThirtyOneNeverReachesTheDraw) {
    random_source source;
    source.seed(1);
    source.draw();
    const std::uint32_t second = source.draw();
    EXPECT_NE(source.state() & 0x8000'0000u, 0u);
    EXPECT_EQ(second, 18467u);
}

TEST(RandomSource, AdvanceEqualsThatManyDraws) {
    constexpr std::array<std::uint64_t, 9> counts{0, 1, 2, 63, 64, 65, 1000, 123'457, 10'000'019};
    for (const std::uint32_t start : {1u, 0u, 0xFFFF'FFFFu, 0x8000'0000u, 2'654'435'769u}) {
        for (const std::uint64_t count : counts) {
            random_source stepped;
            stepped.seed(start);
            for (std::uint64_t i = 0; i < count; ++i) {
                stepped.draw();
            }
            random_source jumped;
            jumped.seed(start);
            jumped.advance(count);
            EXPECT_EQ(jumped.state(), stepped.state()) << "start " << start << ", " << count << " draws";
        }
    }
}

TEST(RandomSource, AdvanceByTwoToTheThirtyTwoComesBackToTheStart) {
    // The full period of this generator is 2^32 (the Hull-Dobell conditions hold).
    random_source source;
    source.seed(12345);
    source.advance(std::uint64_t{1} << 32);
    EXPECT_EQ(source.state(), 12345u);
    source.advance(std::uint64_t{1} << 31);
    EXPECT_NE(source.state(), 12345u);
}

}  // namespace
}  // namespace martingale
