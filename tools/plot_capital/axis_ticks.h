#pragma once

#include <string>
#include <vector>

namespace plot_capital {

// Ticks for a linear axis of series played from `first` to `last`, labelled so that every
// label is distinct and short at any window: a round step (1, 2 or 5 times a power of ten)
// giving about six ticks; labels the series played themselves while six significant digits
// tell them apart, otherwise the distance from `offset`, a multiple of the step at or below
// `first`, which the axis title then names. Positions are relative to `offset` (0 for plain
// labels), so the points are drawn at x - offset.
struct axis_ticks {
    double offset = 0;
    std::vector<double> positions;
    std::vector<std::string> labels;
    std::string title;  // "series played", or "series played − <offset>"
};

axis_ticks series_ticks(double first, double last);

// The gnuplot command that sets them: set xtics ("label" position, ...).
std::string xtics_command(const axis_ticks& ticks);

}  // namespace plot_capital
