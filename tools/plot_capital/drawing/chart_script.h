#pragma once

#include <string>
#include <string_view>

#include "plot_capital/model/chart_model.h"
#include "plot_capital/vocabulary/chart_format.h"
#include "plot_capital/vocabulary/gnuplot_script.h"

namespace plot_capital {

// The chart's title, above its upper panel and as the document's title of a vector chart:
// chart_title, and for a sample of every K-th line which one it is, as plain text.
inline constexpr std::string_view chart_title = "Capital of a doubling player";
std::string title_of(const chart& c);

// The script that draws `c` in `format` on gnuplot's standard output, the period boundaries
// as arrows. Far from series 0 the x values of the data blocks count from the axis's offset
// (see axis_ticks.h).
gnuplot_script chart_script(const chart& c, chart_format format = chart_format::png);

}  // namespace plot_capital
