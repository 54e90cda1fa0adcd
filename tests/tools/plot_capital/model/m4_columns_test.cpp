#include "plot_capital/model/m4_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace plot_capital {
namespace {

// A walk with steps of +1 and a rare -37, whose extremes fall anywhere.
std::vector<chart_point> walk(std::size_t count) {
    std::vector<chart_point> points;
    std::uint32_t state = 12345;
    double y = 0;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        y += (state >> 16) % 37 == 0 ? -37 : 1;
        points.push_back({static_cast<double>(10 * i + 3), y});
    }
    return points;
}

// First, lowest, highest and last of each column of `width` from the first x: the first
// lowest and highest when there are ties, in x order, none twice.
std::vector<chart_point> four_per_column(const std::vector<chart_point>& points, double width) {
    std::map<std::int64_t, std::vector<chart_point>> columns;
    for (const chart_point& p : points) {
        columns[static_cast<std::int64_t>(std::floor((p.x - points.front().x) / width))].push_back(p);
    }
    std::vector<chart_point> kept;
    for (const auto& [index, column] : columns) {
        const auto by_y = [](const chart_point& a, const chart_point& b) { return a.y < b.y; };
        std::vector<chart_point> four{column.front(), *std::min_element(column.begin(), column.end(), by_y),
                                      *std::max_element(column.begin(), column.end(), by_y), column.back()};
        std::sort(four.begin(), four.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        for (const chart_point& p : four) {
            if (kept.empty() || kept.back().x != p.x) {
                kept.push_back(p);
            }
        }
    }
    return kept;
}

std::vector<chart_point> aggregated(const std::vector<chart_point>& points, m4_columns& columns) {
    for (const chart_point& p : points) {
        columns.add(p.x, p);
    }
    return columns.points();
}

TEST(M4Columns, KeepsEveryPointWhileThereAreColumnsEnough) {
    const auto points = walk(16);
    m4_columns columns{16, 10};
    EXPECT_EQ(aggregated(points, columns), points);
    EXPECT_EQ(columns.column_width(), 10);
}

TEST(M4Columns, KeepsFirstLastLowestAndHighestOfEachColumnAsColumnsMerge) {
    // 1000 points spaced 10 apart in 16 columns first 10 wide: 6 merges, to 640 wide.
    for (const std::size_t count : {17u, 100u, 1000u, 4321u}) {
        const auto points = walk(count);
        m4_columns columns{16, 10};
        const auto kept = aggregated(points, columns);
        EXPECT_EQ(kept, four_per_column(points, columns.column_width())) << count << " points";
        EXPECT_GT(columns.columns_used(), 8u);
        EXPECT_LE(columns.columns_used(), 16u);
    }
}

// A pair whose left column is empty merges into its right one: columns 0 and 3 filled, then a
// point past column 3 merges (0,1) and (2,3).
TEST(M4Columns, APairWithOnlyItsRightColumnFilledKeepsThatColumn) {
    m4_columns columns{4, 1};
    const std::vector<chart_point> points{{0.5, 1}, {3.5, 2}, {4.5, 3}};
    EXPECT_EQ(aggregated(points, columns), points);
    EXPECT_EQ(columns.column_width(), 2);
}

TEST(M4Columns, KeepsTheGlobalExtremesAndBothEnds) {
    std::vector<chart_point> points = walk(5000);
    points[1234].y = 1e6;
    points[4321].y = -1e6;
    m4_columns columns{8, 10};
    const auto kept = aggregated(points, columns);
    EXPECT_LE(kept.size(), 4u * 8);
    EXPECT_EQ(kept.front(), points.front());
    EXPECT_EQ(kept.back(), points.back());
    EXPECT_NE(std::find(kept.begin(), kept.end(), points[1234]), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), points[4321]), kept.end());
}

TEST(M4Columns, ColumnsCanBeEvenAlongALogarithmicAxis) {
    // Positions log x: each column covers the same ratio of x, so the first points keep a
    // column each while the last thousands share a few.
    m4_columns columns{8, std::log(2.5)};
    std::vector<chart_point> points;
    for (int x = 1; x <= 200; ++x) {
        points.push_back({static_cast<double>(x), static_cast<double>(x % 7)});
        columns.add(std::log(x), points.back());
    }
    // 200 < 2.5^6, so no merge: columns [1,2.5) [2.5,6.25) [6.25,15.6) ...
    const auto kept = columns.points();
    EXPECT_EQ(columns.column_width(), std::log(2.5));
    EXPECT_EQ((std::vector<chart_point>(kept.begin(), kept.begin() + 4)),
              (std::vector<chart_point>{{1, 1}, {2, 2}, {3, 3}, {6, 6}}));
    EXPECT_EQ(kept.back(), (chart_point{200, 4}));
}

}  // namespace
}  // namespace plot_capital
