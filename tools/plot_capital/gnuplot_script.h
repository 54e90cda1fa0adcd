#pragma once

#include <string>

#include "tools/plot_capital/chart_format.h"
#include "tools/plot_capital/chart_model.h"

namespace plot_capital {

inline constexpr int chart_width = 1200;
inline constexpr int chart_height = 900;

// What gnuplot is given to draw a chart: the commands, on its standard input, and the points
// as data blocks named $capital, $band, $drift, $histogram, $rate and $long_run, in a file
// on its descriptor 3 that the commands load first. gnuplot reads its standard input a byte
// at a time but a loaded file through a buffer: for the tens of thousands of points of a
// long input that is 0.07 s instead of 0.3 s.
// Far from series 0 the x values of the blocks count from the axis's offset (see axis_ticks.h).
struct gnuplot_script {
    std::string data;
    std::string commands;
};

inline constexpr int gnuplot_data_fd = 3;

// The script that draws `c` in `format` on gnuplot's standard output, the period boundaries
// as arrows.
gnuplot_script chart_script(const chart& c, chart_format format = chart_format::png);

}  // namespace plot_capital
