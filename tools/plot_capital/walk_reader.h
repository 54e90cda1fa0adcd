#pragma once

#include <cstdint>
#include <string>

#include "tools/plot_capital/chart_model.h"

namespace plot_capital {

// Reads every line from `fd`, checks it is the program's next progress line (the first being
// line `first_stream_line` of its output) and adds it to `chart`. Throws chart_error naming
// the first bad line. Returns the unfinished last line, empty if the input ends in a newline.
std::string read_walk(int fd, std::int64_t first_stream_line, chart_builder& chart);

}  // namespace plot_capital
