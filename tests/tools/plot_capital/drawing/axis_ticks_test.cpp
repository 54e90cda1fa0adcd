// The ticks of the charts' linear axes, pinned for spans across scales: where they fall, what
// they say, from which offset they count and in which power of ten.
#include "plot_capital/drawing/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace plot_capital {
namespace {

TEST(AxisTicks, FallOnRoundStepsAndNameTheirScaleOnce) {
    const struct {
        double first;
        double last;
        const char* quantity;
        const char* unit;
        double offset;
        std::vector<double> positions;
        std::vector<std::string> labels;
        std::string title;
    } cases[] = {
        // A span of 6 units: steps of 1, the values themselves.
        {0, 6, "series played", "", 0, {0, 1, 2, 3, 4, 5, 6}, {"0", "1", "2", "3", "4", "5", "6"}, "series played"},
        // 10^6: a sixth is 166,667, so steps of 2 * 10^5, in millions.
        {0,
         1e6,
         "series played",
         "",
         0,
         {0, 2e5, 4e5, 6e5, 8e5, 1e6},
         {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"},
         "series played (×10^{6})"},
        // 3 * 10^6 from 10^6: steps of 5 * 10^5.
        {1e6,
         4e6,
         "series played",
         "",
         0,
         {1e6, 1.5e6, 2e6, 2.5e6, 3e6, 3.5e6, 4e6},
         {"1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0"},
         "series played (×10^{6})"},
        // The first 100,000 and 300,000,000 lines: billions and trillions.
        {10001,
         1'000'000'001,
         "series played",
         "",
         0,
         {2e8, 4e8, 6e8, 8e8, 1e9},
         {"0.2", "0.4", "0.6", "0.8", "1.0"},
         "series played (×10^{9})"},
        {10001,
         3'000'000'000'001,
         "series played",
         "",
         0,
         {5e11, 1e12, 1.5e12, 2e12, 2.5e12, 3e12},
         {"0.5", "1.0", "1.5", "2.0", "2.5", "3.0"},
         "series played (×10^{12})"},
        // 10^5 series far on: seven digits would be needed, so they count from a multiple of
        // the step, 2 * 10^4, at or below the first.
        {2'190'000'010'000,
         2'190'000'110'000,
         "series played",
         "",
         2'190'000'000'000,
         {20000, 40000, 60000, 80000, 100000},
         {"20", "40", "60", "80", "100"},
         "series played (×10^{3}), from 2.19 × 10^{12}"},
        // Past 2^53 the offset is a multiple of 10^7 as well; the first point, a double, is
        // the offset itself.
        {999'999'999'990'000'001.0,
         999'999'999'999'990'001.0,
         "series played",
         "",
         999'999'999'990'000'000.0,
         {0, 2e6, 4e6, 6e6, 8e6},
         {"0", "2", "4", "6", "8"},
         "series played (×10^{6}), from 999.99999999 × 10^{15}"},
        // A step of 2 * 10^5 there is no multiple of 128, the spacing of doubles: the offset
        // is the multiple of 10^7 below, and the ticks count on from it.
        {999'999'999'992'000'000.0,
         999'999'999'993'000'000.0,
         "series played",
         "",
         999'999'999'990'000'000.0,
         {2e6, 2.2e6, 2.4e6, 2.6e6, 2.8e6},
         {"2.0", "2.2", "2.4", "2.6", "2.8"},
         "series played (×10^{6}), from 999.99999999 × 10^{15}"},
        // A capital 129 million below 0 that moves by tens of thousands: five digits tell
        // the ticks apart, with a true minus sign.
        {-129'260'000,
         -129'200'000,
         "capital",
         "units",
         0,
         {-129'260'000, -129'250'000, -129'240'000, -129'230'000, -129'220'000, -129'210'000, -129'200'000},
         {"−129.26", "−129.25", "−129.24", "−129.23", "−129.22", "−129.21", "−129.20"},
         "capital (×10^{6} units)"},
        // 59 trillion below 0, moving by 50 units: counted from a multiple of the step below.
        {-59'012'345'678'950,
         -59'012'345'678'900,
         "capital",
         "units",
         -59'012'345'678'950,
         {0, 10, 20, 30, 40, 50},
         {"0", "10", "20", "30", "40", "50"},
         "capital (units), from −59.01234567895 × 10^{12}"},
        {0,
         18000,
         "intervals of 10,000 series",
         "",
         0,
         {0, 5000, 10000, 15000},
         {"0", "5", "10", "15"},
         "intervals of 10,000 series (×10^{3})"},
    };
    for (const auto& c : cases) {
        const axis_ticks ticks = linear_ticks(c.first, c.last);
        EXPECT_EQ(ticks.offset, c.offset) << c.first;
        EXPECT_EQ(ticks.positions, c.positions) << c.first;
        EXPECT_EQ(ticks.labels, c.labels) << c.first;
        EXPECT_EQ(axis_title(c.quantity, c.unit, ticks), c.title) << c.first;
    }
}

// A log axis over less than two decades is labelled at 1, 2 and 5 times the powers of ten,
// so that no such axis has a single label; over more, at the powers alone.
TEST(AxisTicks, LogAxisHasMoreThanOneLabel) {
    const struct {
        double first;
        double last;
        std::vector<std::string> labels;
    } cases[] = {
        {10001, 460001, {"2×10^{4}", "5×10^{4}", "10^{5}", "2×10^{5}"}},  // 46 lines
        {10001, 100001, {"2×10^{4}", "5×10^{4}", "10^{5}"}},
        {10000, 999999, {"10^{4}", "2×10^{4}", "5×10^{4}", "10^{5}", "2×10^{5}", "5×10^{5}"}},
        {10001, 1000000001, {"10^{5}", "10^{6}", "10^{7}", "10^{8}", "10^{9}"}},
        {10001,
         1e18,
         {"10^{5}", "10^{6}", "10^{7}", "10^{8}", "10^{9}", "10^{10}", "10^{11}", "10^{12}", "10^{13}", "10^{14}",
          "10^{15}", "10^{16}", "10^{17}", "10^{18}"}},
        {21000, 49000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        const axis_ticks ticks = log_ticks(c.first, c.last);
        EXPECT_EQ(ticks.labels, c.labels);
        ASSERT_EQ(ticks.positions.size(), ticks.labels.size());
        for (std::size_t i = 0; i < ticks.positions.size(); ++i) {
            EXPECT_GE(ticks.positions[i], c.first);
            EXPECT_LE(ticks.positions[i], c.last);
            const std::string& label = ticks.labels[i];
            const double factor = label.starts_with("10^") ? 1 : std::stod(label);
            const double power = std::stod(label.substr(label.find("10^{") + 4));
            EXPECT_DOUBLE_EQ(ticks.positions[i], factor * std::pow(10.0, power)) << label;
        }
    }
}

TEST(AxisTicks, MakeOneGnuplotCommandAtTheirPositionsShifted) {
    axis_ticks ticks;
    ticks.positions = {0, 200000, 0.1};
    ticks.labels = {"0", "200", "x"};
    EXPECT_EQ(tics_command("x", ticks), "set xtics (\"0\" 0, \"200\" 200000, \"x\" 0.10000000000000001)\n");
    EXPECT_EQ(tics_command("y", ticks, -1000), "set ytics (\"0\" -1000, \"200\" 199000, \"x\" -999.89999999999998)\n");
}

}  // namespace
}  // namespace plot_capital
