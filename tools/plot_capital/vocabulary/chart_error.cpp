#include "plot_capital/vocabulary/chart_error.h"

#include <cstdio>
#include <string>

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

std::string quoted_line(std::string_view line) {
    constexpr std::size_t shown_length = 80;
    const bool cut = line.size() > shown_length;
    if (cut) {
        line = line.substr(0, shown_length - 3);
    }
    std::string quoted = "\"";
    for (const char c : line) {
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
    return quoted + (cut ? "...\"" : "\"");
}

input_error not_a_progress_line(std::uint64_t line_number, std::string_view line) {
    return input_error(line_number, "not a progress line: " + quoted_line(line));
}

}  // namespace plot_capital
