#pragma once

#include <cstdint>
#include <optional>

#include "plot_capital/reading/progress_line_parser.h"

namespace plot_capital {

// The program prints the series number 10000 k of its line k modulo 2^32, which repeats
// every 2^28 lines (10000 = 16 x 625, and 625 is odd): the first 268,435,456 lines each
// print a series number of their own.
inline constexpr std::int64_t lines_told_by_series_number = std::int64_t{1} << 28;

// The line of the program's output among the first lines_told_by_series_number that `line`
// can be: the one whose series number it prints, if its lost series are a count this
// generator shows there. Nothing when no such line is.
std::optional<std::int64_t> first_line_of(const progress_line& line);

}  // namespace plot_capital
