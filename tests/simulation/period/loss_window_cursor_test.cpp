#include "simulation/period/loss_window_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "reporting/vocabulary/simulation_constants.h"

namespace martingale {
namespace {

constexpr std::size_t small_capacity = 64;

// A finished table of the lost series at `positions`, with its storage.
struct table_with_storage {
    std::unique_ptr<std::uint16_t[]> storage = std::make_unique<std::uint16_t[]>(small_capacity);
    lost_series_table table{{storage.get(), small_capacity}};
};

std::unique_ptr<table_with_storage> table_of(std::uint32_t period_series, const std::vector<std::uint32_t>& positions) {
    auto made = std::make_unique<table_with_storage>();
    for (const std::uint32_t position : positions) {
        EXPECT_TRUE(made->table.add(position));
    }
    EXPECT_TRUE(made->table.finish(period_series));
    return made;
}

// Lost series in runs: each pair is the first position of a run and how many follow on.
std::vector<std::uint32_t> runs_of(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> runs) {
    std::vector<std::uint32_t> positions;
    for (const auto& [first, length] : runs) {
        for (std::uint32_t i = 0; i < length; ++i) {
            positions.push_back(first + i);
        }
    }
    return positions;
}

TEST(LossWindowCursor, CountsEachWindowFromWhereTheLastOneEnded) {
    struct window {
        std::uint32_t series;
        std::uint32_t losses;
        std::uint32_t offset_after;
    };
    struct cursor_case {
        const char* what;
        std::uint32_t period_series;
        std::vector<std::uint32_t> positions;
        std::vector<window> windows;
    };
    const std::vector<cursor_case> cases{
        {"windows inside the period, up to its end",
         10,
         {0, 3, 9},
         {{3, 1, 3}, {4, 1, 7}, {3, 1, 0}, {1, 1, 1}, {0, 0, 1}}},
        {"windows that wrap past the end", 10, {1, 8}, {{7, 1, 7}, {5, 2, 2}, {9, 1, 1}, {10, 2, 1}}},
        {"windows of no loss", 12, {6}, {{6, 0, 6}, {1, 1, 7}, {11, 0, 6}, {1, 1, 7}}},
        {"windows of many losses", 5, {0, 1, 2, 3, 4}, {{2, 2, 2}, {7, 7, 4}, {11, 11, 0}}},
        {"windows longer than a period", 10, {0, 3, 9}, {{25, 8, 5}, {10, 3, 5}, {36, 11, 1}}},
        {"a period without losses", 7, {}, {{3, 0, 3}, {10, 0, 6}, {100, 0, 1}}},
        {"a period of one lost series", 1, {0}, {{1, 1, 0}, {4'000'000'000u, 4'000'000'000u, 0}}},
        {"the longest window", 3, {2}, {{0xFFFF'FFFFu, 1'431'655'765u, 0}, {2, 0, 2}, {1, 1, 0}}},
        {"gaps of the widest a table holds",
         4 * widest_loss_gap,
         {widest_loss_gap, 2 * widest_loss_gap, 3 * widest_loss_gap},
         {{0, 0, 0},
          {widest_loss_gap, 0, widest_loss_gap},
          {1, 1, widest_loss_gap + 1},
          {2 * widest_loss_gap - 1, 1, 3 * widest_loss_gap},
          {1, 1, 3 * widest_loss_gap + 1},
          {4 * widest_loss_gap, 3, 3 * widest_loss_gap + 1}}},
        // A lost series exactly widest_group_window before a window's end, counted in
        // lanes (a full group) and one by one (the last few), and a window one longer.
        {"windows of the longest counted in one go, from a lost series",
         2 * widest_group_window + 1,
         runs_of({{0, loss_group}, {widest_group_window, loss_group - 1}}),
         {{widest_group_window, loss_group, widest_group_window},
          {widest_group_window, loss_group - 1, 2 * widest_group_window},
          {widest_group_window + 2, loss_group + 1, widest_group_window + 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto made = table_of(c.period_series, c.positions);
        loss_window_cursor cursor{made->table};
        for (std::size_t i = 0; i < c.windows.size(); ++i) {
            EXPECT_EQ(cursor.count_losses(c.windows[i].series), c.windows[i].losses) << "window " << i;
            EXPECT_EQ(cursor.offset(), c.windows[i].offset_after) << "window " << i;
        }
    }
}

TEST(LossWindowCursor, AgreesWithCountingSeriesOneByOneOnRandomPeriods) {
    std::mt19937 random{11};
    for (int trial = 0; trial < 500; ++trial) {
        const auto period_series = static_cast<std::uint32_t>(1 + random() % small_capacity);
        std::vector<bool> lost(period_series);
        std::vector<std::uint32_t> positions;
        const auto loss_chance = static_cast<std::uint32_t>(random() % 101);
        for (std::uint32_t position = 0; position < period_series; ++position) {
            lost[position] = random() % 100 < loss_chance;
            if (lost[position]) {
                positions.push_back(position);
            }
        }
        const auto made = table_of(period_series, positions);
        loss_window_cursor cursor{made->table};
        std::uint32_t offset = 0;
        for (int window = 0; window < 50; ++window) {
            const auto series = static_cast<std::uint32_t>(random() % 150);
            std::uint32_t expected = 0;
            for (std::uint32_t i = 0; i < series; ++i, offset = (offset + 1) % period_series) {
                expected += lost[offset] ? 1u : 0u;
            }
            ASSERT_EQ(cursor.count_losses(series), expected)
                << "trial " << trial << ", window " << window << " of " << series << " series";
            ASSERT_EQ(cursor.offset(), offset);
        }
    }
}

// Gaps up to the widest a table holds, with more losses than are counted together, and
// windows up to four times the widest gap, so that windows pass the longest that is
// counted in one go and the positions kept pass 2^16 many times.
TEST(LossWindowCursor, AgreesWithCountingLossesOneByOneOnWideGaps) {
    std::mt19937 random{23};
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<std::uint32_t> positions;
        const auto widest_gap = static_cast<std::uint32_t>(1 + random() % widest_loss_gap);
        std::uint32_t position = static_cast<std::uint32_t>(random() % (widest_gap + 1));
        const auto losses = static_cast<std::size_t>(loss_group + 1 + random() % (small_capacity - loss_group));
        for (std::size_t i = 0; i < losses; ++i) {
            positions.push_back(position);
            position += 1 + static_cast<std::uint32_t>(random() % widest_gap);
        }
        const std::uint32_t period_series = position;
        const auto made = table_of(period_series, positions);
        loss_window_cursor cursor{made->table};
        std::uint64_t offset = 0;  // from the first period's start
        for (int window = 0; window < 60; ++window) {
            const auto series = static_cast<std::uint32_t>(random() % (4 * static_cast<std::uint64_t>(widest_gap) + 2));
            const std::uint64_t end = offset + series;
            std::uint32_t expected = 0;
            for (std::uint64_t start = offset - offset % period_series; start < end; start += period_series) {
                for (const std::uint32_t lost : positions) {
                    expected += start + lost >= offset && start + lost < end ? 1u : 0u;
                }
            }
            ASSERT_EQ(cursor.count_losses(series), expected)
                << "trial " << trial << ", window " << window << " of " << series << " series";
            offset = end;
            ASSERT_EQ(cursor.offset(), offset % period_series);
        }
    }
}

// Two windows counted in one pass against the same two windows counted one after the
// other: on periods dense and sparse enough that the pass holds all of both windows' lost
// series, just all, or one more than it holds; on windows of the widest it counts in one
// pass and one wider; and on periods short enough that a pair of windows wraps.
TEST(LossWindowCursor, TwoWindowsAtOnceAsOneAfterTheOther) {
    struct pair_case {
        const char* what;
        std::uint32_t period_series;
        std::uint32_t widest_gap;  // between lost series, drawn at random up to it
        std::uint32_t series;      // of each window
    };
    const std::vector<pair_case> cases{
        {"the program's windows, about ten lost series each", 200'000, 2'048, report_interval},
        {"about sixteen lost series in each", 200'000, 1'250, report_interval},
        {"more lost series than one pass holds", 50'000, 40, report_interval},
        {"the widest windows counted in one pass", 1'000'000, widest_loss_gap, widest_group_window / 2},
        {"windows one wider", 1'000'000, widest_loss_gap, widest_group_window / 2 + 1},
        {"short windows", 20'000, 300, 7},
        {"pairs that wrap past the period's end", 25'000, 1'000, report_interval},
        {"a period shorter than a window", 9'000, 500, report_interval},
    };
    std::mt19937 random{31};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint16_t> storage(std::size_t{1} << 16);
        lost_series_table table{storage};
        for (auto position = static_cast<std::uint32_t>(random() % c.widest_gap); position < c.period_series;
             position += 1 + static_cast<std::uint32_t>(random() % c.widest_gap)) {
            ASSERT_TRUE(table.add(position));
        }
        ASSERT_TRUE(table.finish(c.period_series));
        loss_window_cursor paired{table};
        loss_window_cursor single{table};
        for (int pair = 0; pair < 400; ++pair) {
            const auto [first, second] = paired.count_losses_of_two(c.series);
            ASSERT_EQ(first, single.count_losses(c.series)) << "pair " << pair;
            ASSERT_EQ(second, single.count_losses(c.series)) << "pair " << pair;
            ASSERT_EQ(paired.offset(), single.offset()) << "pair " << pair;
        }
    }
}

// Exactly as many lost series before the second window's end as one pass holds, one
// fewer and one more, with the first window's lost series at its very start and end.
TEST(LossWindowCursor, TwoWindowsAtOnceAtTheEdgesOfOnePass) {
    constexpr std::uint32_t series = 1'000;
    for (std::uint32_t in_second = wide_loss_group - 3; in_second <= wide_loss_group + 1; ++in_second) {
        SCOPED_TRACE(in_second);
        std::vector<std::uint16_t> storage(1'024);
        lost_series_table table{storage};
        // Two lost series in the first window, at its first and last series, the rest at
        // the end of the second; then enough lost series after it to fill the pass.
        std::vector<std::uint32_t> positions{0, series - 1};
        for (std::uint32_t i = 0; i < in_second; ++i) {
            positions.push_back(2 * series - in_second + i);
        }
        for (std::uint32_t i = 0; i < wide_loss_group; ++i) {
            positions.push_back(2 * series + 5 * i);
        }
        for (const std::uint32_t position : positions) {
            ASSERT_TRUE(table.add(position));
        }
        ASSERT_TRUE(table.finish(10 * series));
        loss_window_cursor cursor{table};
        const auto [first, second] = cursor.count_losses_of_two(series);
        EXPECT_EQ(first, 2u);
        EXPECT_EQ(second, in_second);
        EXPECT_EQ(cursor.offset(), 2 * series);
        EXPECT_EQ(cursor.count_losses(1), 1u);  // the next one, at the second window's end
    }
}

#if MARTINGALE_HAS_SSE2
// The count in SSE2 lanes and the portable one, on any 16-bit positions and ends.
TEST(LossGroupCount, LanesAgreeWithTheLoopOnAnyPositions) {
    std::mt19937 random{5};
    for (int trial = 0; trial < 20'000; ++trial) {
        // Mostly increasing positions, as a table holds, with now and then any at all.
        std::uint16_t low_positions[loss_group];
        auto position = static_cast<std::uint32_t>(random());
        const auto widest_step = static_cast<std::uint32_t>(1 + random() % 65'536);
        for (auto& low_position : low_positions) {
            position += static_cast<std::uint32_t>(random() % widest_step);
            low_position = static_cast<std::uint16_t>(position);
        }
        const std::uint32_t end = position - static_cast<std::uint32_t>(random() % (2 * widest_step * loss_group));
        ASSERT_EQ(count_group_in_lanes(low_positions, end), count_group_one_by_one(low_positions, end))
            << "trial " << trial << ", end " << end;
    }
}

TEST(LossGroupCount, WideLanesAgreeWithTheLoopOnAnyPositions) {
    std::mt19937 random{7};
    for (int trial = 0; trial < 20'000; ++trial) {
        std::uint16_t low_positions[wide_loss_group];
        auto position = static_cast<std::uint32_t>(random());
        const auto widest_step = static_cast<std::uint32_t>(1 + random() % 65'536);
        for (auto& low_position : low_positions) {
            position += static_cast<std::uint32_t>(random() % widest_step);
            low_position = static_cast<std::uint16_t>(position);
        }
        const std::uint32_t end = position - static_cast<std::uint32_t>(random() % (2 * widest_step * wide_loss_group));
        ASSERT_EQ(count_wide_group_in_lanes(low_positions, end), count_wide_group_one_by_one(low_positions, end))
            << "trial " << trial << ", end " << end;
    }
}
#endif

}  // namespace
}  // namespace martingale
