#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "simulation/blocks/block_count.h"
#include "simulation/blocks/block_walk.h"
#include "simulation/blocks/lost_series_in_block.h"

namespace martingale {
namespace {

// Masks rich in the cases that matter: every single run of losses at every place
// and its complement (runs that reach the first or the last bit, runs of ten or
// more, a whole block of losses), pairs of runs, and random masks where long runs are common.
std::vector<std::uint64_t> interesting_masks() {
    std::vector<std::uint64_t> masks{0, ~std::uint64_t{0}};
    for (unsigned length = 1; length < 64; ++length) {
        const std::uint64_t run = (std::uint64_t{1} << length) - 1;
        if (length < 32) {
            masks.push_back(run | run << (length + 1));
        }
        for (unsigned start = 0; start + length <= 64; ++start) {
            masks.push_back(run << start);
            masks.push_back(~(run << start));
        }
    }
    std::mt19937_64 random{42};
    for (const double loss_chance : {0.5, 0.8, 0.9, 0.95, 0.99}) {
        std::bernoulli_distribution lost{loss_chance};
        for (int i = 0; i < 3000; ++i) {
            std::uint64_t mask = 0;
            for (unsigned bet = 0; bet < 64; ++bet) {
                mask |= std::uint64_t{lost(random)} << bet;
            }
            masks.push_back(mask);
        }
    }
    return masks;
}

// The series of a block played one bet at a time: a won bet ends a won series, the
// tenth lost bet in a row ends a lost one.
block_outcome play_bet_by_bet(std::uint64_t mask, unsigned lost_bets_carried) {
    block_outcome outcome{0, 0, lost_bets_carried};
    for (unsigned bet = 0; bet < 64; ++bet) {
        if (((mask >> bet) & 1) == 0) {
            ++outcome.wins;
            outcome.lost_bets_carried = 0;
        } else if (++outcome.lost_bets_carried == 10) {
            ++outcome.losses;
            outcome.lost_bets_carried = 0;
        }
    }
    return outcome;
}

TEST(BlockCount, CountingAndWalkingAgreeWithPlayingBetByBet) {
    const auto no_report = [](auto...) {};
    for (const std::uint64_t mask : interesting_masks()) {
        for (unsigned carried = 0; carried < 10; ++carried) {
            const block_outcome expected = play_bet_by_bet(mask, carried);

            const block_outcome counted = count_block(mask, carried);
            ASSERT_EQ(counted.wins, expected.wins) << std::hex << mask << " carry " << carried;
            ASSERT_EQ(counted.losses, expected.losses) << std::hex << mask << " carry " << carried;
            ASSERT_EQ(counted.lost_bets_carried, expected.lost_bets_carried)
                << std::hex << mask << " carry " << carried;

            series_tally walked;
            unsigned walked_carry = carried;
            std::uint64_t series_left = std::numeric_limits<std::uint64_t>::max();
            EXPECT_EQ(walk_block(mask, walked_carry, walked, series_left, no_report), 64u);
            ASSERT_EQ(walked.wins, expected.wins) << std::hex << mask << " carry " << carried;
            ASSERT_EQ(walked.losses, expected.losses) << std::hex << mask << " carry " << carried;
            ASSERT_EQ(walked_carry, expected.lost_bets_carried) << std::hex << mask << " carry " << carried;
        }
    }
}

// The lost series of a block played one bet at a time, each by the number of series the
// block ends before it.
std::vector<std::uint32_t> lost_series_bet_by_bet(std::uint64_t mask, unsigned lost_bets_carried) {
    std::vector<std::uint32_t> lost;
    std::uint32_t series = 0;
    for (unsigned bet = 0; bet < 64; ++bet) {
        if (((mask >> bet) & 1) == 0) {
            ++series;
            lost_bets_carried = 0;
        } else if (++lost_bets_carried == 10) {
            lost.push_back(series++);
            lost_bets_carried = 0;
        }
    }
    return lost;
}

TEST(LostSeriesInBlock, FindsTheSeriesThatPlayingBetByBetLoses) {
    for (const std::uint64_t mask : interesting_masks()) {
        for (unsigned carried = 0; carried < 10; ++carried) {
            std::vector<std::uint32_t> found;
            lost_series_in_block(mask, carried, [&](std::uint32_t i) { found.push_back(i); });
            ASSERT_EQ(found, lost_series_bet_by_bet(mask, carried)) << std::hex << mask << " carry " << carried;
        }
    }
}

TEST(WalkBlock, StopsRightAfterTheLastSeriesAsked) {
    // Bets: win, 10 losses (a lost series ending on bit 10), loss, win, then wins.
    const std::uint64_t mask = std::uint64_t{0b1111'1111'1110};
    struct stop_case {
        std::uint64_t series;
        unsigned bets_played;
        std::uint32_t wins, losses;
    };
    const std::vector<stop_case> cases{{1, 1, 1, 0}, {2, 11, 1, 1}, {3, 13, 2, 1}, {4, 14, 3, 1}};
    for (const auto& c : cases) {
        series_tally tally;
        unsigned carried = 0;
        std::uint64_t series_left = c.series;
        EXPECT_EQ(walk_block(mask, carried, tally, series_left, [](auto...) {}), c.bets_played);
        EXPECT_EQ(series_left, 0u);
        EXPECT_EQ(tally.wins, c.wins);
        EXPECT_EQ(tally.losses, c.losses);
    }
}

}  // namespace
}  // namespace martingale
