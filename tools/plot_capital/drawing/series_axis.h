#pragma once

#include <string>

#include "plot_capital/drawing/axis_ticks.h"
#include "plot_capital/model/chart_model.h"

namespace plot_capital {

// The x axis of the panels against series played: one range, linear above, logarithmic below
// except for the narrowest windows.
struct series_axis {
    double first_x;
    double last_x;
    axis_ticks ticks;
    std::string title;
    // Over less than a tenth more series a logarithmic axis is straight to within a pixel or
    // so, and at late windows gnuplot's log10 cannot tell the points apart: the rate panel is
    // then drawn on the upper panel's linear axis.
    bool rate_log_axis;

    // "set xrange [first:last]", both counted from `offset`.
    std::string range(double offset) const;
};

series_axis series_axis_of(const chart& c);

}  // namespace plot_capital
