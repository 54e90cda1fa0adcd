#include "plot_capital/vocabulary/chart_error.h"

#include <cstdio>
#include <string>

namespace plot_capital {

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

chart_error not_a_progress_line(std::uint64_t line_number, std::string_view line) {
    return chart_error("line " + std::to_string(line_number) + " is not a progress line: " + quoted_line(line));
}

}  // namespace plot_capital
