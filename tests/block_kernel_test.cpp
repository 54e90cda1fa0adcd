#include "simulation/blocks/block_kernel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "simulation/blocks/block_kernel_choice.h"
#include "simulation/series_simulation.h"
#include "tests/kernel_parameters.h"

namespace martingale {
namespace {

class BlockKernel : public testing::TestWithParam<named_block_kernel> {};

TEST_P(BlockKernel, MasksAreTheLostBetsOfConsecutiveDraws) {
    std::mt19937 random{7};
    for (int trial = 0; trial < 20; ++trial) {
        const std::uint32_t start = static_cast<std::uint32_t>(random());
        draw_lanes lanes = lanes_after(start);
        random_source source;
        source.seed(start);
        for (int block = 0; block < 100; ++block) {
            block_batch batch;  // nothing fits in no series: every block comes back
            const std::uint64_t mask = GetParam().book_blocks(lanes, batch);
            std::uint64_t expected = 0;
            for (std::size_t bet = 0; bet < draws_per_block; ++bet) {
                // The bet's number is its bit, the first draw lowest: losses on draws 0 and 2
                // alone give mask 5. Widening to 64 bits comes before the shift, so that it can go
                // past bit 31.
                expected |= std::uint64_t{source.draw() > win_limit} << bet;
            }
            ASSERT_EQ(mask, expected) << "start " << start << ", block " << block;
            ASSERT_EQ(batch.blocks, 0u);
        }
        // The lanes must end where the single generator does, or a later batch would go on from a
        // different draw.
        EXPECT_EQ(lanes.doubled_states, lanes_after(source.state()).doubled_states);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, BlockKernel, every_supported_kernel(), kernel_name);

}  // namespace
}  // namespace martingale
