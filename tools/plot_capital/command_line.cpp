#include "plot_capital/command_line.h"

#include <charconv>

#include "command_line/option_grammar.h"
#include "command_line/shown_argument.h"
#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "plot_capital/vocabulary/descriptor_spelling.h"

namespace plot_capital {

namespace {

constexpr command_line::option option_table[] = {
    {"output", true, 'o'}, {"format", true}, {"first-line", true}, {"every", true}, {"bankroll", true}, {"rule", true},
};

// Whether `text` is a number from 1 to `highest` in decimal digits alone, read into `value`.
bool read_count(const std::string& text, std::int64_t highest, std::int64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 1 && value <= highest;
}

// Whether the file name `output` is only an extension of a known format, as ".svg" is: a
// hidden file's name that was surely meant to be a chart's.
bool has_no_stem(const std::string& output) {
    const auto slash = output.rfind('/');
    const std::string base = slash == std::string::npos ? output : output.substr(slash + 1);
    return base.starts_with('.') && format_of_file_name("a" + base).has_value();
}

// The chart's format for the target `output`, with `asked` the format given by --format, if
// one was: a descriptor ("-", /dev/stdout, ...) takes the one asked, PNG otherwise; a file
// takes the one its name ends in, and the one asked only when its name ends in none. Sets
// `error` to what is wrong when a file's name ends in no known format and none is asked, or
// in another format than the one asked.
chart_format format_for(const std::string& output, std::optional<chart_format> asked, std::string& error) {
    if (names_a_descriptor(output)) {
        return asked.value_or(default_format);
    }
    const std::optional<chart_format> named = format_of_file_name(output);
    if (!named && !asked && has_no_stem(output)) {
        error = "cannot take the name " + shown_name(output) + " for the chart: a name must have a stem before its " +
                "extension, as capital" + output.substr(output.rfind('.')) + " has";
        return default_format;
    }
    if (!named && !asked) {
        error = "cannot tell the chart's format from the name " + shown_name(output) + ": it must end in " +
                format_names(".", ", ", " or ") + " (or give --format " + format_names("", ", ", " or ") + ")";
        return default_format;
    }
    if (named && asked && *named != *asked) {
        error = "the name " + shown_name(output) + " says " + std::string(shown_name_of(*named)) +
                ", but --format asks for " + std::string(shown_name_of(*asked));
        return *named;
    }
    return named ? *named : *asked;
}

}  // namespace

std::string usage_line() {
    return "usage: plot-capital [-h] [--version] [-o FILE] [--format " + format_names("", "|", "|") +
           "] [--first-line N] [--every K] [--bankroll B [--rule drawdown|cover]] [INPUT]";
}

parsed_command_line parse_command_line(const std::vector<std::string>& arguments) {
    parsed_command_line parsed;
    options& o = parsed.chosen;
    std::string& error = parsed.error;
    const command_line::reading read = command_line::read_arguments(option_table, arguments);
    o.help = read.what == command_line::asked::help;
    o.version = read.what == command_line::asked::version;
    if (read.what != command_line::asked::run) {
        error = read.refusal;
        return parsed;
    }
    if (read.operands.size() > 1) {
        error = "more than one input file";
        return parsed;
    }
    if (!read.operands.empty()) {
        o.input = read.operands.front();
    }
    if (const command_line::given_option* output = read.find("output")) {
        if (output->value.empty()) {
            error = output->spelled + " needs a file name";
            return parsed;
        }
        o.output = output->value;
    }
    std::optional<chart_format> asked_format;
    if (const auto format = read.value("format")) {
        asked_format = format_named(*format);
        if (!asked_format) {
            error =
                "--format takes " + format_names("", ", ", " or ") + ", not " + command_line::shown_argument(*format);
            return parsed;
        }
    }
    if (const auto first_line = read.value("first-line");
        first_line && !read_count(*first_line, max_first_line, o.first_line)) {
        error = "--first-line takes a line number from 1 to " + std::to_string(max_first_line) + ", not " +
                command_line::shown_argument(*first_line);
        return parsed;
    }
    if (const auto every = read.value("every"); every && !read_count(*every, max_every, o.every)) {
        error = "--every takes a number of lines from 1 to " + std::to_string(max_every) + ", not " +
                command_line::shown_argument(*every);
        return parsed;
    }
    if (const auto rule = read.value("rule")) {
        if (*rule != "drawdown" && *rule != "cover") {
            error = "--rule takes drawdown or cover, not " + command_line::shown_argument(*rule);
            return parsed;
        }
        if (!read.given("bankroll")) {
            error = "--rule needs --bankroll";
            return parsed;
        }
        o.rule = *rule == "cover" ? bankroll_rule::cover : bankroll_rule::drawdown;
    }
    if (const auto bankroll = read.value("bankroll")) {
        // Under the cover rule a bankroll must pay for a first series of ten lost bets.
        const std::int64_t lowest = o.rule == bankroll_rule::cover ? covered_series_cost : 1;
        std::int64_t units = 0;
        if (!read_count(*bankroll, largest_bankroll, units) || units < lowest) {
            error = "--bankroll takes a number of units from " + std::to_string(lowest) + " to " +
                    std::to_string(largest_bankroll) +
                    (o.rule == bankroll_rule::cover ? " under --rule cover, enough for a first series" : "") +
                    ", not " + command_line::shown_argument(*bankroll);
            return parsed;
        }
        o.bankroll = units;
    }
    const bool output_given = read.given("output");
    // Without -o the default name follows --format: capital.svg for --format svg.
    if (!output_given && asked_format) {
        o.output = "capital." + std::string(name_of(*asked_format));
    }
    o.format = format_for(o.output, asked_format, parsed.error);
    return parsed;
}

}  // namespace plot_capital
