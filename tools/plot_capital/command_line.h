#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plot_capital {

inline constexpr const char* usage_line = "usage: plot-capital [-h] [-o FILE] [--first-line N] [INPUT]";

struct options {
    std::optional<std::string> input;    // standard input when empty or "-" (asked for even on a terminal)
    std::string output = "capital.png";  // "-" for standard output
    std::int64_t first_line = 1;
    bool help = false;
};

// The options, or an error message for bad usage (an unknown option, a missing or bad value,
// more than one file).
struct parsed_command_line {
    options chosen;
    std::string error;
};

parsed_command_line parse_command_line(const std::vector<std::string>& arguments);

}  // namespace plot_capital
