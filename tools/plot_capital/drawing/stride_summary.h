#pragma once

#include <cstdint>
#include <string>

namespace plot_capital {

// The summary `text` with, after its first line, the line that gives the stride of a sample
// of every `every`-th line of the program's output:
// "stride           every 1000th line of the program's output: 10000000 series apart".
// Unchanged for every line.
std::string with_stride(std::string text, std::int64_t every);

}  // namespace plot_capital
