#include "plot_capital/vocabulary/chart_error.h"

#include <cstdio>
#include <string>

#include "command_line/shown_argument.h"

namespace plot_capital {

namespace {

std::string place(const std::optional<std::uint64_t>& line) {
    return line ? "line " + std::to_string(*line) + ": " : std::string{};
}

}  // namespace

input_error::input_error(std::optional<std::uint64_t> line, const std::string& reason)
    : chart_error(place(line) + reason), line_(line), reason_(reason) {}

std::string input_error::named_after(std::string_view input) const {
    std::string message{input};
    if (line_) {
        message.append(":").append(std::to_string(*line_));
    }
    return message.append(": ").append(reason_);
}

namespace {

// `text` in double quotes, with bytes that are not printable written as \xNN.
std::string in_quotes(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c >= ' ' && c <= '~' && c != '"' && c != '\\') {
            quoted += c;
        } else if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            quoted += escaped;
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string quoted_line(std::string_view line) {
    constexpr std::size_t shown_length = 80;
    if (line.size() <= shown_length) {
        return in_quotes(line);
    }
    std::string quoted = in_quotes(line.substr(0, shown_length - 3));
    return quoted.insert(quoted.size() - 1, "...");
}

std::string shown_name(std::string_view name) { return command_line::shown_argument(name); }

input_error not_a_progress_line(std::uint64_t line_number, std::string_view line) {
    return input_error(line_number, "not a progress line: " + quoted_line(line));
}

}  // namespace plot_capital
