#pragma once

#include <string>

namespace plot_capital {

// What gnuplot is given to draw a chart: the commands, on its standard input, and the points
// as data blocks named $capital, $band, $drift, $histogram, $rate and $long_run, in a file
// on its descriptor gnuplot_data_fd that the commands load first. gnuplot reads its standard
// input a byte at a time but a loaded file through a buffer: for the tens of thousands of
// points of a long input that is 0.07 s instead of 0.3 s.
struct gnuplot_script {
    std::string data;
    std::string commands;
};

inline constexpr int gnuplot_data_fd = 3;

}  // namespace plot_capital
