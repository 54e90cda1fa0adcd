#include "tools/martingale_lines/command_line.h"

#include <charconv>
#include <system_error>

#include "command_line/option_grammar.h"
#include "command_line/shown_argument.h"
#include "simulation/period/bankroll_ruin.h"

namespace martingale_lines {
namespace {

constexpr command_line::option options[] = {
    {"every", true},
    {"format", true},
    {"ruin", true},
};

// `text` as a number from 1 to `largest`, or an error message naming `what`.
std::optional<std::uint64_t> read_number(const std::string& what, const std::string& text, std::uint64_t largest,
                                         std::string& error) {
    std::uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const bool digits_only = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (!digits_only || stop != end) {
        error = what + " is not a number of decimal digits: " + command_line::shown_argument(text);
    } else if (failure == std::errc::result_out_of_range || value > largest) {
        error = what + " is too large: " + command_line::shown_argument(text) + " (at most " + std::to_string(largest) +
                ")";
    } else if (value == 0) {
        error = what + " must be at least 1";
    } else {
        return value;
    }
    return std::nullopt;
}

}  // namespace

parsed_command_line parse_command_line(const std::vector<std::string>& arguments) {
    parsed_command_line parsed;
    request& asked = parsed.asked;
    std::string& error = parsed.error;
    const command_line::reading read = command_line::read_arguments(options, arguments);
    asked.help = read.what == command_line::asked::help;
    asked.version = read.what == command_line::asked::version;
    if (read.what != command_line::asked::run) {
        error = read.refusal;
        return parsed;
    }
    const std::vector<std::string>& numbers = read.operands;
    if (const auto every = read.value("every")) {
        const auto k = read_number("K", *every, last_line, error);
        if (!k) {
            return parsed;
        }
        asked.every = *k;
    }
    if (const auto form = read.value("format")) {
        const auto named = line_form_named(*form);
        if (!named) {
            error = "unknown --format: " + command_line::shown_argument(*form) + " (text, csv or json)";
            return parsed;
        }
        asked.form = *named;
    }
    if (const auto ruin = read.value("ruin")) {
        asked.bankroll = read_number("B", *ruin, martingale::largest_bankroll, error);
        if (asked.bankroll && (read.given("every") || read.given("format") || !numbers.empty())) {
            error = "--ruin takes no other argument";
        }
        return parsed;
    }
    if (numbers.empty()) {
        error = "FIRST is missing";
        return parsed;
    }
    if (numbers.size() > 2) {
        error = "unexpected argument: " + command_line::shown_argument(numbers[2]);
        return parsed;
    }
    const auto first = read_number("FIRST", numbers[0], last_line, error);
    if (!first) {
        return parsed;
    }
    asked.first = *first;
    if (numbers.size() == 2) {
        asked.count = read_number("COUNT", numbers[1], last_line, error);
        // The last line asked, first + (count - 1) x every, must not pass last_line.
        if (asked.count && (*asked.count - 1) > (last_line - asked.first) / asked.every) {
            error = "the lines asked go past line " + std::to_string(last_line) + ", the last one";
        }
    }
    return parsed;
}

}  // namespace martingale_lines
