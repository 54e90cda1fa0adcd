#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plot_capital/model/chart_model.h"

namespace plot_capital {

// The pieces of gnuplot's script that every panel writes alike: numbers, colours and styles,
// data blocks, and the numbers its titles state, written from the constants they state.

// "10000" and "10,000": the series between two lines of the program.
std::string interval();
std::string grouped_interval();
// "2^{−10}", the chance of a lost series.
std::string loss_chance();
// "10000/1024" and "10000/1024 = 9.765625", the fair rate per 10,000.
std::string fair_fraction();
std::string fair_rate();
// "±2·√(1023·n)", the fair band.
std::string band_formula();

// The series between the lines of the chart's sample: "10000" and "10,000" for every line.
std::int64_t stride_series(const chart& c);
std::string grouped_stride(const chart& c);

// gnuplot's colour setting for `name`: lc rgb "#1f5fbf".
std::string colour(std::string_view name);
// `value` to the last digit a double holds: "%.17g".
std::string number(double value);
// The period boundaries' dashed green, and the dashed grey of what a fair game gives.
std::string period_boundary_style();
std::string fair_reference_style();

// The data block `$name` of `points`, x counted from `x_offset`, each number the shortest text
// that reads back as the same double.
void append_block(std::string& out, const char* name, const std::vector<chart_point>& points, double x_offset = 0);
// The histogram's block: lost series, intervals seen, intervals expected.
void append_histogram(std::string& out, const std::vector<histogram_row>& rows);

}  // namespace plot_capital
