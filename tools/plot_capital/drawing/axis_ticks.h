#pragma once

#include <string>
#include <vector>

namespace plot_capital {

// Ticks for a linear axis of a whole-numbered quantity (series played, capital, intervals)
// from `first` to `last`, every label short, distinct and in one form at any scale: a round
// step (1, 2 or 5 times a power of ten, at least 1) giving about six ticks, labelled in
// units of 10^exponent, a multiple of three that keeps them below 1000 ("0.5" for 5 * 10^11
// with exponent 12). Where the values themselves would need more than six significant digits
// to differ, as far from series 0, the labels count from `offset`, a multiple of the step at
// or below `first` that the axis title then names. Positions are relative to `offset`.
struct axis_ticks {
    double offset = 0;
    int exponent = 0;
    std::vector<double> positions;
    std::vector<std::string> labels;
};

axis_ticks linear_ticks(double first, double last);

// The axis title in gnuplot's enhanced text, naming the power of ten and the offset once:
// "series played (×10^{9})", "series played (×10^{6}), from 2.19 × 10^{12}", "capital (units),
// from −129.23 × 10^{6}". `unit` may be empty.
std::string axis_title(const std::string& quantity, const std::string& unit, const axis_ticks& ticks);

// Ticks for a logarithmic axis from `first` to `last` (both above 0), at their own values:
// the powers of ten, "10^{5}", and over less than two decades 2 and 5 times them too,
// "2×10^{5}", so that such an axis has more than one label. Empty where none falls inside.
axis_ticks log_ticks(double first, double last);

// The gnuplot command that sets them on `axis` ("x" or "y"), each at its position plus `shift`:
// set xtics ("label" position, ...).
std::string tics_command(const char* axis, const axis_ticks& ticks, double shift = 0);

}  // namespace plot_capital
