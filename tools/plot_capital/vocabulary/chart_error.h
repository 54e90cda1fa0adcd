#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace plot_capital {

// A failure that ends the tool with a one-line message "plot-capital: <what()>" and exit 1.
class chart_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fault of the input, at one of its lines or in the whole. Alone, what() is "line 3: <reason>"
// or "<reason>"; the reading names it after the input as Unix tools do (named_after()):
// "data.txt:3: <reason>", "standard input: <reason>".
class input_error : public chart_error {
public:
    input_error(std::optional<std::uint64_t> line, const std::string& reason);

    const std::optional<std::uint64_t>& line() const { return line_; }
    const std::string& reason() const { return reason_; }

    // The message for the input shown as `input`.
    std::string named_after(std::string_view input) const;

private:
    std::optional<std::uint64_t> line_;
    std::string reason_;
};

// The text of an input line as it is shown in a message: in double quotes, bytes that are
// not printable written as \xNN, and cut with "..." after 80 characters.
std::string quoted_line(std::string_view line);

// A file's name as it is shown in a message, as every argument of the tools is shown
// (command_line::shown_argument): as it is, or, when it holds a line end or another control
// character that would break the message or act on the terminal, or a byte that is not UTF-8,
// in double quotes with such bytes as \xNN; cut when very long.
std::string shown_name(std::string_view name);

// The error for input line `line_number`, `line`, that is not a progress line at all.
input_error not_a_progress_line(std::uint64_t line_number, std::string_view line);

}  // namespace plot_capital
