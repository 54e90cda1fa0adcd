#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "plot_capital/drawing/key_corner.h"
#include "plot_capital/drawing/panel_places.h"
#include "plot_capital/model/m4_columns.h"

namespace plot_capital {

// The lowest and highest y of `points`; false when there are none.
bool y_extent(const std::vector<chart_point>& points, double& lowest, double& highest);

// A panel's ranges, to place its key against what it draws.
struct panel_frame {
    double x_low;
    double x_high;
    double y_low;
    double y_high;
    bool log_x = false;

    graph_point at(double x, double y) const {
        const double across = log_x ? std::log(x / x_low) / std::log(x_high / x_low) : (x - x_low) / (x_high - x_low);
        return {across, (y - y_low) / (y_high - y_low)};
    }
    std::vector<graph_point> line(const std::vector<chart_point>& points) const {
        std::vector<graph_point> line;
        for (const chart_point& p : points) {
            line.push_back(at(p.x, p.y));
        }
        return line;
    }
    std::vector<graph_point> level(double y) const { return {at(x_low, y), at(x_high, y)}; }
};

// The key's command for a panel of `frame` drawing `lines` (in the panel's fractions, from
// `frame`), and the top of its y range: its own where a corner is free; else raised by the
// key's height, where that frees a corner (it does unless a line runs off the top); else its
// own, with the key below the frame.
struct placed_key {
    std::string command;
    double y_high;
};

placed_key place_key(const panel_frame& frame, const std::vector<std::vector<graph_point>>& lines,
                     const std::vector<std::string>& titles, const panel_place& place);

// "set yrange [low:high]".
std::string yrange_command(double low, double high);

}  // namespace plot_capital
