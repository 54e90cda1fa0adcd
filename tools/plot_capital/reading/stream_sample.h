#pragma once

#include <cstdint>

namespace plot_capital {

// Which lines of the program's output an input holds: line `first_line`, then every
// `every`-th line after it (every line when 1).
struct stream_sample {
    std::int64_t first_line = 1;
    std::int64_t every = 1;
};

}  // namespace plot_capital
