#include "plot_capital/reading/progress_line_parser.h"

#include <charconv>

#include "reporting/vocabulary/progress_line.h"

namespace plot_capital {

namespace {

// Takes `label` off the front of `text`; false if `text` does not start with it.
bool take_label(std::string_view& text, std::string_view label) {
    if (!text.starts_with(label)) {
        return false;
    }
    text.remove_prefix(label.size());
    return true;
}

// Takes a decimal off the front of `text` into `value`: "-?[1-9][0-9]*" or "0", in range.
bool take_number(std::string_view& text, std::int32_t& value) {
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() > digits && text[digits] == '0') {
        const bool more_digits = text.size() > digits + 1 && text[digits + 1] >= '0' && text[digits + 1] <= '9';
        if (digits == 1 || more_digits) {
            return false;  // "-0", "007": never printed
        }
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

}  // namespace

std::optional<progress_line> parse_progress_line(std::string_view line) {
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    progress_line parsed{};
    using namespace martingale;
    if (take_label(line, series_number_label) && take_number(line, parsed.series_number) &&
        take_label(line, wins_label) && take_number(line, parsed.wins) && take_label(line, losses_label) &&
        take_number(line, parsed.losses) && take_label(line, capital_label) && take_number(line, parsed.capital) &&
        line.empty()) {
        return parsed;
    }
    return std::nullopt;
}

}  // namespace plot_capital
