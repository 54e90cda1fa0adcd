#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot_capital/drawing/panel_places.h"

namespace plot_capital {

// A point of a panel in fractions of its plot area: 0 to 1 from the left and from the bottom.
struct graph_point {
    double x;
    double y;
};

// The room a key takes in a panel, in fractions of its plot area: one row per title, as
// wide as its longest title and the sample line beside it.
struct key_size {
    double width;
    double height;
};
key_size key_size_of(const std::vector<std::string>& titles, const panel_place& place);

// The corners of a panel's frame, and, where none will do, below the frame, outside it.
enum class key_corner { top_left, top_right, bottom_left, bottom_right, below };

// The first corner inside the frame, in the order above, where a key of `size` covers no part of any of the
// polylines `lines`, each drawn through its points in turn; none when every corner does.
std::optional<key_corner> free_corner(const std::vector<std::vector<graph_point>>& lines, key_size size);

// The height a key of `size` takes with the room gnuplot leaves around it: where no corner is
// free, a panel's range is raised by this share for the key to stand above its lines.
double key_height_with_room(key_size size);

// "set key inside vertical top left" and the others, each setting every part of the key's
// place that another makes, since a key's settings last from panel to panel.
std::string key_command(key_corner corner);

}  // namespace plot_capital
