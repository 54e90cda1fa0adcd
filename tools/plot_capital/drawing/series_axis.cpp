#include "plot_capital/drawing/series_axis.h"

#include "plot_capital/drawing/script_text.h"

namespace plot_capital {

namespace {

// Over less than a tenth more series a logarithmic axis is straight to within a pixel.
constexpr double min_log_axis_ratio = 1.1;

}  // namespace

std::string series_axis::range(double offset) const {
    return "set xrange [" + number(first_x - offset) + ":" + number(last_x - offset) + "]\n";
}

series_axis series_axis_of(const chart& c) {
    const double last_x = c.last_x > c.first_x ? c.last_x : c.first_x + 1;
    const axis_ticks ticks = linear_ticks(c.first_x, last_x);
    return {c.first_x, last_x, ticks, axis_title("series played", "", ticks), last_x / c.first_x >= min_log_axis_ratio};
}

}  // namespace plot_capital
