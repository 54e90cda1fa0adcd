#include "plot_capital/drawing/panel_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plot_capital {
namespace {

// A key goes to a free corner with the range as it is; where lines take every corner, the
// range is raised until the key stands above them; where lines run off the top, raising
// frees nothing and the key goes below the frame, the range as it was.
TEST(PanelFrame, PlacesTheKeyWhereNoLineIsOrRaisesTheRangeOrPutsItBelow) {
    const panel_frame frame{0, 100, -10, 10};
    const std::vector<std::string> titles{"capital", "fair game"};
    const auto across = [&](double y) { return frame.level(y); };
    const struct {
        const char* name;
        std::vector<std::vector<graph_point>> lines;
        std::string command;
        bool raised;
    } cases[] = {
        {"a line across the middle", {across(0)}, "set key inside vertical top left\n", false},
        {"lines along the top and the bottom", {across(9.9), across(-9.9)}, "set key inside vertical top left\n", true},
        {"lines that leave the top in both corners",
         {across(-9.9), {frame.at(5, 0), frame.at(5, 1000)}, {frame.at(95, 0), frame.at(95, 1000)}},
         "set key outside below center horizontal\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const placed_key key = place_key(frame, c.lines, titles, capital_place);
        EXPECT_EQ(key.command, c.command);
        if (c.raised) {
            // The old top at the key's lower edge, or below it.
            const double kept = 1 - key_height_with_room(key_size_of(titles, capital_place));
            EXPECT_NEAR(key.y_high, -10 + 20 / kept, 1e-9);
            EXPECT_GT(key.y_high, 10);
        } else {
            EXPECT_EQ(key.y_high, 10);
        }
    }
}

// A point's place in the frame, linear or logarithmic across, linear up.
TEST(PanelFrame, PlacesPointsInItsFractions) {
    const panel_frame linear{0, 100, -10, 10};
    EXPECT_DOUBLE_EQ(linear.at(25, 5).x, 0.25);
    EXPECT_DOUBLE_EQ(linear.at(25, 5).y, 0.75);
    const panel_frame logarithmic{1e4, 1e8, 0, 1, true};
    EXPECT_NEAR(logarithmic.at(1e6, 0).x, 0.5, 1e-12);
    EXPECT_NEAR(logarithmic.at(1e5, 0).x, 0.25, 1e-12);
    double lowest = 0;
    double highest = 0;
    EXPECT_FALSE(y_extent({}, lowest, highest));
    ASSERT_TRUE(y_extent({{0, 3}, {1, -2}, {2, 7}}, lowest, highest));
    EXPECT_EQ(lowest, -2);
    EXPECT_EQ(highest, 7);
}

}  // namespace
}  // namespace plot_capital
