#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot_capital/vocabulary/bankroll_rule.h"
#include "plot_capital/vocabulary/chart_format.h"

namespace plot_capital {

// "usage: plot-capital [-h] [--version] [-o FILE] [--format png|svg|pdf] [--first-line N] [--every K]
// [--bankroll B [--rule drawdown|cover]] [INPUT]"
std::string usage_line();

struct options {
    std::optional<std::string> input;  // standard input when empty or "-" (asked for even on a terminal)
    std::string output = "capital." + std::string(name_of(default_format));  // "-" for standard output
    chart_format format = default_format;  // from the output's name or --format (format_for)
    std::int64_t first_line = 1;
    std::int64_t every = 1;                // the input holds every K-th line of the program's output
    std::optional<std::int64_t> bankroll;  // a bankroll to draw across the capital, and its ruin
    bankroll_rule rule = bankroll_rule::drawdown;
    bool help = false;
    bool version = false;
};

// The options, or an error message for bad usage (an unknown option, an option given twice, a
// missing or bad value, more than one file, a chart whose format is unknown or contradicts
// --format), read by the tools' one grammar: -o FILE, -oFILE, --output FILE, --output=FILE,
// -- before an INPUT that begins with '-', -h, --help and --version anywhere.
struct parsed_command_line {
    options chosen;
    std::string error;
};

parsed_command_line parse_command_line(const std::vector<std::string>& arguments);

}  // namespace plot_capital
