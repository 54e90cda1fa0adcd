#pragma once

#include <string>

#include "tools/plot_capital/chart_model.h"

namespace plot_capital {

inline constexpr int chart_width = 1200;
inline constexpr int chart_height = 900;

// The gnuplot script that draws `c` as a PNG on gnuplot's standard output. The points go in
// as data blocks named $capital, $band, $drift, $histogram, $rate and $long_run, the period
// boundaries as arrows.
std::string gnuplot_script(const chart& c);

}  // namespace plot_capital
