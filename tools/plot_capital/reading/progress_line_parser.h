#pragma once

#include <optional>
#include <string_view>

#include "reporting/vocabulary/progress_line.h"

namespace plot_capital {

using martingale::progress_line;

// Reads "Serie numero:<n> Vittorie:<w> Sconfitte:<l> Capitale=<c>", a '\r' at the end
// allowed, each number a 32-bit signed decimal written as the program writes it (no '+',
// no leading zeros). Gives nothing for any other text.
std::optional<progress_line> parse_progress_line(std::string_view line);

}  // namespace plot_capital
