#include "plot_capital/model/capital_extremes.h"

#include <gtest/gtest.h>

#include <vector>

namespace plot_capital {
namespace {

// The extremes of a walk whose capital at lines 1, 2, ... is `capitals`.
capital_extremes extremes_of(const std::vector<std::int64_t>& capitals) {
    capital_extremes extremes;
    std::int64_t line = 0;
    for (const std::int64_t capital : capitals) {
        ++line;
        extremes.add({line, 10000 * line + 1, 0, capital});
    }
    return extremes;
}

TEST(CapitalExtremes, LowestHighestAndLargestFallWithTheirLines) {
    constexpr std::int64_t far = std::int64_t{3} << 32;  // past what 32 bits hold
    const struct {
        const char* name;
        std::vector<std::int64_t> capitals;
        capital_at lowest, highest, fall_from, fall_to;
    } cases[] = {
        {"one line", {-5}, {-5, 1}, {-5, 1}, {-5, 1}, {-5, 1}},
        {"rising only", {1, 2, 3}, {1, 1}, {3, 3}, {1, 1}, {1, 1}},
        {"falling only", {3, 2, 1}, {1, 3}, {3, 1}, {3, 1}, {1, 3}},
        // The largest fall is not from the highest to the lowest: the lowest comes first.
        {"low before high", {0, -10, 5, 100, 60, 90, 40}, {-10, 2}, {100, 4}, {100, 4}, {40, 7}},
        // A smaller high later, with a larger fall after it.
        {"later fall larger", {10, 5, 8, -20, 7}, {-20, 4}, {10, 1}, {10, 1}, {-20, 4}},
        {"new high resets", {50, 40, 200, 120, 210, 205}, {40, 2}, {210, 5}, {200, 3}, {120, 4}},
        // Figures reached again keep their first line.
        {"repeated", {7, -3, 7, -3}, {-3, 2}, {7, 1}, {7, 1}, {-3, 2}},
        {"past 32 bits", {-far, far, -far - 1}, {-far - 1, 3}, {far, 2}, {far, 2}, {-far - 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const capital_extremes extremes = extremes_of(c.capitals);
        EXPECT_EQ(extremes.lowest(), c.lowest);
        EXPECT_EQ(extremes.highest(), c.highest);
        EXPECT_EQ(extremes.fall_from(), c.fall_from);
        EXPECT_EQ(extremes.fall_to(), c.fall_to);
        EXPECT_EQ(extremes.largest_fall(), c.fall_from.capital - c.fall_to.capital);
    }
}

}  // namespace
}  // namespace plot_capital
