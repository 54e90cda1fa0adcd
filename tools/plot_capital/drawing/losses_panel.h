#pragma once

#include <string>
#include <vector>

#include "plot_capital/drawing/series_axis.h"
#include "plot_capital/model/chart_model.h"

namespace plot_capital {

// The lower left panel's commands: the lost series between lines against the binomial law;
// or, for lines more than a hundredth of a period apart, the capital less the drift line.
std::string losses_panel(const chart& c, const series_axis& axis);

// The capital less the drift line's distribution: each bin's middle and the lines in it.
std::vector<chart_point> residual_distribution(const chart& c);

}  // namespace plot_capital
