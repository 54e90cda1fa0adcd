#include "simulation/period/lost_series_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

namespace martingale {
namespace {

TEST(LostSeriesTable, HoldsPositionsModulo65536OnceFinished) {
    std::uint16_t storage[4];
    lost_series_table table{storage};
    for (const std::uint32_t position : {0u, 3u, 32'770u, 65'537u}) {
        EXPECT_TRUE(table.add(position));
    }
    EXPECT_TRUE(table.finish(70'000));
    EXPECT_EQ(table.period_series(), 70'000u);
    ASSERT_EQ(table.loss_count(), 4u);
    EXPECT_EQ(std::vector<std::uint16_t>(table.low_positions_from(0), table.low_positions_from(0) + 4),
              (std::vector<std::uint16_t>{0, 3, 32'770, 1}));
}

TEST(LostSeriesTable, KeepsItsPositionsInTheStorageItIsGivenAndNowhereElse) {
    std::uint16_t storage[6] = {7, 7, 7, 7, 7, 7};
    lost_series_table table{std::span{storage}.first(4)};
    for (const std::uint32_t position : {2u, 5u, 6u, 10u}) {
        ASSERT_TRUE(table.add(position));
    }
    EXPECT_FALSE(table.add(11));  // the storage is full
    EXPECT_EQ(std::vector<std::uint16_t>(std::begin(storage), std::end(storage)),
              (std::vector<std::uint16_t>{2, 5, 6, 10, 7, 7}));
}

TEST(LostSeriesTable, WhatItCannotHoldLeavesItUnfitForGood) {
    struct unfit_case {
        const char* what;
        std::vector<std::uint32_t> positions;  // the last one is refused
        std::uint32_t period_series;
    };
    const std::vector<unfit_case> cases{
        {"a first position past the widest gap", {widest_loss_gap + 1}, 100'000},
        {"a later gap wider than the widest", {5, 5 + widest_loss_gap + 1}, 100'000},
        {"the same position twice", {5, 5}, 10},
        {"a position before the last", {5, 3}, 10},
        {"more losses than room", {0, 1, 2, 3, 4}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint16_t storage[4];
        lost_series_table table{storage};
        for (std::size_t i = 0; i + 1 < c.positions.size(); ++i) {
            ASSERT_TRUE(table.add(c.positions[i]));
        }
        EXPECT_FALSE(table.add(c.positions.back()));
        EXPECT_FALSE(table.finish(c.period_series));
    }
}

TEST(LostSeriesTable, FinishingRefusesPeriodsThatDoNotHoldEveryLoss) {
    struct close_case {
        std::vector<std::uint32_t> positions;
        std::uint32_t period_series;
        bool fit;
    };
    const std::vector<close_case> cases{
        {{}, 1, true}, {{}, 0, false}, {{0}, 1, true}, {{4, 9}, 10, true}, {{4, 9}, 9, false}, {{4, 9}, 5, false},
    };
    for (const auto& c : cases) {
        std::uint16_t storage[4];
        lost_series_table table{storage};
        for (const std::uint32_t position : c.positions) {
            ASSERT_TRUE(table.add(position));
        }
        EXPECT_EQ(table.finish(c.period_series), c.fit) << c.positions.size() << " losses in " << c.period_series;
    }
}

TEST(LostSeriesTable, TakesNothingOnceFinished) {
    std::uint16_t storage[4];
    lost_series_table table{storage};
    ASSERT_TRUE(table.add(1));
    ASSERT_TRUE(table.finish(10));
    EXPECT_FALSE(table.finish(10));
    EXPECT_FALSE(table.add(2));
}

}  // namespace
}  // namespace martingale
