// The ticks of the series-played axis, pinned for round spans: where they fall, what they
// say, and from which offset they count.
#include "tools/plot_capital/axis_ticks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plot_capital {
namespace {

TEST(AxisTicks, FallOnRoundStepsOfRoundSpans) {
    const struct {
        double first;
        double last;
        double offset;
        std::vector<double> positions;
        std::vector<std::string> labels;
        std::string title;
    } cases[] = {
        // A span of 6 units: steps of 1.
        {0, 6, 0, {0, 1, 2, 3, 4, 5, 6}, {"0", "1", "2", "3", "4", "5", "6"}, "series played"},
        // 10^6: a sixth is 166,667, so steps of 2 * 10^5.
        {0,
         1e6,
         0,
         {0, 2e5, 4e5, 6e5, 8e5, 1e6},
         {"0", "200000", "400000", "600000", "800000", "1e+06"},
         "series played"},
        // 3 * 10^6 from 10^6: a sixth is 333,333, so steps of 5 * 10^5.
        {1e6,
         4e6,
         0,
         {1e6, 1.5e6, 2e6, 2.5e6, 3e6, 3.5e6, 4e6},
         {"1e+06", "1.5e+06", "2e+06", "2.5e+06", "3e+06", "3.5e+06", "4e+06"},
         "series played"},
        // 10^5 series far on: seven digits would be needed, so they count from a multiple of
        // the step, 2 * 10^4, at or below the first.
        {2'190'000'010'000,
         2'190'000'110'000,
         2'190'000'000'000,
         {20000, 40000, 60000, 80000, 100000},
         {"20000", "40000", "60000", "80000", "100000"},
         "series played − 2,190,000,000,000"},
        // Past 2^53 the offset is a multiple of 10^7 as well; the first point, a double, is
        // the offset itself.
        {999'999'999'990'000'001.0,
         999'999'999'999'990'001.0,
         999'999'999'990'000'000.0,
         {0, 2e6, 4e6, 6e6, 8e6},
         {"0", "2000000", "4000000", "6000000", "8000000"},
         "series played − 999,999,999,990,000,000"},
        // A step of 2 * 10^5 there is no multiple of 128, the spacing of doubles: the offset
        // is the multiple of 10^7 below, and the ticks count on from it.
        {999'999'999'992'000'000.0,
         999'999'999'993'000'000.0,
         999'999'999'990'000'000.0,
         {2e6, 2.2e6, 2.4e6, 2.6e6, 2.8e6},
         {"2000000", "2200000", "2400000", "2600000", "2800000"},
         "series played − 999,999,999,990,000,000"},
    };
    for (const auto& c : cases) {
        const axis_ticks ticks = series_ticks(c.first, c.last);
        EXPECT_EQ(ticks.offset, c.offset) << c.first;
        EXPECT_EQ(ticks.positions, c.positions) << c.first;
        EXPECT_EQ(ticks.labels, c.labels) << c.first;
        EXPECT_EQ(ticks.title, c.title) << c.first;
    }
}

TEST(AxisTicks, MakeOneGnuplotCommand) {
    axis_ticks ticks;
    ticks.positions = {0, 200000, 0.1};
    ticks.labels = {"0", "200000", "x"};
    EXPECT_EQ(xtics_command(ticks), "set xtics (\"0\" 0, \"200000\" 200000, \"x\" 0.10000000000000001)\n");
}

}  // namespace
}  // namespace plot_capital
