#include "plot_capital/drawing/key_corner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace plot_capital {
namespace {

// A key a fifth wide and a tenth high goes to the first corner, in reading order, that none
// of the lines passes through, their segments between points included.
TEST(KeyCorner, GoesWhereNoLineIs) {
    const key_size size{0.2, 0.1};
    const struct {
        const char* name;
        std::vector<std::vector<graph_point>> lines;
        std::optional<key_corner> corner;
    } cases[] = {
        {"nothing drawn", {}, key_corner::top_left},
        {"a walk rising to the top right", {{{0, 0.1}, {0.5, 0.5}, {1, 0.95}}}, key_corner::top_left},
        {"a walk falling from the top left", {{{0, 0.95}, {0.5, 0.5}, {1, 0.05}}}, key_corner::top_right},
        {"a band across the top", {{{0, 0.97}, {1, 0.97}}, {{0, 0.1}, {1, 0.3}}}, key_corner::bottom_right},
        {"a band across the top and the bottom", {{{0, 0.97}, {1, 0.97}}, {{0, 0.03}, {1, 0.03}}}, std::nullopt},
        // Its points are all outside the top left corner; the segment between them is not.
        {"a segment through the corner", {{{0, 0.8}, {0.3, 1}}, {{0.6, 0.97}, {1, 0.97}}}, key_corner::bottom_left},
        {"a single point in the top left", {{{0.05, 0.95}}}, key_corner::top_right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(free_corner(c.lines, size), c.corner);
    }
}

// One row per title, as wide as the longest: a key of more titles is taller, of a longer one wider.
TEST(KeyCorner, TakesRoomByItsTitles) {
    const key_size one = key_size_of({"capital"}, capital_place);
    const key_size two = key_size_of({"capital", "fair game"}, capital_place);
    const key_size longer = key_size_of({"capital of a doubling player"}, capital_place);
    EXPECT_DOUBLE_EQ(two.height, 2 * one.height);
    EXPECT_GT(two.width, one.width);
    EXPECT_GT(longer.width, two.width);
    EXPECT_DOUBLE_EQ(longer.height, one.height);
    // The same key takes a larger share of a smaller panel.
    EXPECT_GT(key_size_of({"capital"}, losses_place).width, one.width);
    EXPECT_GT(key_height_with_room(one), one.height);
    EXPECT_EQ(key_command(key_corner::bottom_right), "set key inside vertical bottom right\n");
    EXPECT_EQ(key_command(key_corner::below), "set key outside below center horizontal\n");
}

}  // namespace
}  // namespace plot_capital
