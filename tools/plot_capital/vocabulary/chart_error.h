#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plot_capital {

// A failure that ends the tool with a one-line message "plot-capital: <what()>" and exit 1.
class chart_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of an input line as it is shown in a message: in double quotes, bytes that are
// not printable written as \xNN, and cut with "..." after 80 characters.
std::string quoted_line(std::string_view line);

// The error for input line `line_number`, `line`, that is not a progress line at all.
chart_error not_a_progress_line(std::uint64_t line_number, std::string_view line);

}  // namespace plot_capital
