#include "tools/martingale_lines/command_line.h"

#include <charconv>
#include <system_error>

#include "simulation/period/bankroll_ruin.h"

namespace martingale_lines {
namespace {

// `text` as a number from 1 to `largest`, or an error message naming `what`.
std::optional<std::uint64_t> read_number(const std::string& what, const std::string& text, std::uint64_t largest,
                                         std::string& error) {
    std::uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const bool digits_only = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (!digits_only || stop != end) {
        error = what + " is not a number of decimal digits: '" + text + "'";
    } else if (failure == std::errc::result_out_of_range || value > largest) {
        error = what + " is too large: " + text + " (at most " + std::to_string(largest) + ")";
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
    std::vector<std::string> numbers;
    bool every_given = false;
    for (std::size_t i = 0; i < arguments.size() && error.empty(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            asked.help = true;
        } else if (argument == "--every" || argument == "--ruin") {
            if (i + 1 == arguments.size()) {
                error = argument + " needs a value";
            } else if (argument == "--every") {
                if (every_given) {
                    error = "--every given twice";
                } else if (const auto k = read_number("K", arguments[++i], last_line, error)) {
                    asked.every = *k;
                    every_given = true;
                }
            } else if (asked.bankroll) {
                error = "--ruin given twice";
            } else {
                asked.bankroll = read_number("B", arguments[++i], martingale::largest_bankroll, error);
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option: " + argument;
        } else {
            numbers.push_back(argument);
        }
    }
    if (!error.empty() || asked.help) {
        return parsed;
    }
    if (asked.bankroll) {
        if (every_given || !numbers.empty()) {
            error = "--ruin takes no other argument";
        }
        return parsed;
    }
    if (numbers.empty()) {
        error = "FIRST is missing";
        return parsed;
    }
    if (numbers.size() > 2) {
        error = "unexpected argument: " + numbers[2];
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
