#include "simulation/kernels/block_kernel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/series_simulation.h"
#include "tests/support/kernel_parameters.h"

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
                expected |= std::uint64_t{source.draw() > win_limit} << bet;
            }
            ASSERT_EQ(mask, expected) << "start " << start << ", block " << block;
            ASSERT_EQ(batch.blocks, 0u);
        }
        EXPECT_EQ(lanes.doubled_states, lanes_after(source.state()).doubled_states);
    }
}

TEST_P(BlockKernel, LogsEveryBookedBlockThatLosesASeriesAndStopsWhenTheLogIsFull) {
    for (const std::uint32_t start : {1u, 0x1234'5678u, 0x8000'0001u}) {
        draw_lanes lanes = lanes_after(start);
        lossy_block_log log;
        // Far more series than it takes to fill the log: a lost series comes every thousand or so.
        block_batch batch{.until_event = std::uint64_t{1} << 24, .lossy_blocks = &log};
        const std::uint64_t stopped_at = GetParam().book_blocks(lanes, batch);
        ASSERT_EQ(log.count, log.capacity);

        // The same blocks drawn one at a time: the lossy ones with what came before them.
        random_source source;
        source.seed(start);
        unsigned carried = 0;
        std::uint32_t series = 0;
        std::size_t logged = 0;
        for (std::uint64_t block = 0; block <= batch.blocks; ++block) {
            std::uint64_t mask = 0;
            for (std::size_t bet = 0; bet < draws_per_block; ++bet) {
                mask |= std::uint64_t{source.draw() > win_limit} << bet;
            }
            const block_outcome outcome = count_block(mask, carried);
            if (block == batch.blocks) {
                // The block that would overfill the log comes back unbooked.
                EXPECT_EQ(mask, stopped_at);
                EXPECT_NE(outcome.losses, 0u);
                break;
            }
            if (outcome.losses != 0) {
                ASSERT_LT(logged, log.count);
                const lossy_block& entry = log.blocks[logged++];
                EXPECT_EQ(entry.mask, mask) << "block " << block;
                EXPECT_EQ(entry.series_before, series) << "block " << block;
                EXPECT_EQ(entry.lost_bets_carried, carried) << "block " << block;
            }
            series += outcome.wins + outcome.losses;
            carried = outcome.lost_bets_carried;
        }
        EXPECT_EQ(logged, log.count);
        EXPECT_EQ(batch.wins + batch.losses, series);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, BlockKernel, every_supported_kernel(), kernel_name);

}  // namespace
}  // namespace martingale
