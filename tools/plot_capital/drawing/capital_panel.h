#pragma once

#include <string>

#include "plot_capital/drawing/series_axis.h"
#include "plot_capital/model/chart_model.h"

namespace plot_capital {

// Whether the chart marks a bankroll's ruin: when it falls within the lines read.
bool ruin_in_view(const chart& c);

// The upper panel's commands: the capital against the series played, with the fair band,
// the drift line, the period boundaries and a bankroll's level where they are in view, and a
// mark at the edge for each that lies off it; from series 0 when a ruin before the first line
// is marked on it.
std::string capital_panel(const chart& c, const series_axis& walk_axis);

}  // namespace plot_capital
