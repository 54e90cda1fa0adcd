#include "plot_capital/drawing/panel_frame.h"

#include <algorithm>

#include "plot_capital/drawing/script_text.h"

namespace plot_capital {

bool y_extent(const std::vector<chart_point>& points, double& lowest, double& highest) {
    if (points.empty()) {
        return false;
    }
    const auto by_y = [](const chart_point& a, const chart_point& b) { return a.y < b.y; };
    lowest = std::min_element(points.begin(), points.end(), by_y)->y;
    highest = std::max_element(points.begin(), points.end(), by_y)->y;
    return true;
}

placed_key place_key(const panel_frame& frame, const std::vector<std::vector<graph_point>>& lines,
                     const std::vector<std::string>& titles, const panel_place& place) {
    const key_size size = key_size_of(titles, place);
    if (const auto corner = free_corner(lines, size)) {
        return {key_command(*corner), frame.y_high};
    }
    const double kept = 1 - key_height_with_room(size);
    std::vector<std::vector<graph_point>> lowered = lines;
    for (auto& line : lowered) {
        for (graph_point& p : line) {
            p.y *= kept;
        }
    }
    if (const auto corner = free_corner(lowered, size)) {
        return {key_command(*corner), frame.y_low + (frame.y_high - frame.y_low) / kept};
    }
    return {key_command(key_corner::below), frame.y_high};
}

std::string yrange_command(double low, double high) {
    return "set yrange [" + number(low) + ":" + number(high) + "]\n";
}

}  // namespace plot_capital
