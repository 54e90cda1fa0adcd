#include "plot_capital/command_line.h"

#include <charconv>

#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "plot_capital/vocabulary/descriptor_spelling.h"

namespace plot_capital {

namespace {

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

// Whether arguments[i] is the option `short_name` (none when empty) or `long_name`, given
// with its value as "-o FILE", "-oFILE", "--output FILE" or "--output=FILE". If it is, sets
// `value`, leaves `i` on the option's last argument, and sets `error` when the value is
// missing.
bool option_value(const std::vector<std::string>& arguments, std::size_t& i, const std::string& short_name,
                  const std::string& long_name, std::string& value, std::string& error) {
    const std::string& argument = arguments[i];
    if (!short_name.empty() && argument.starts_with(short_name) && argument.size() > short_name.size()) {
        value = argument.substr(short_name.size());
        return true;
    }
    if (argument.starts_with(long_name + "=")) {
        value = argument.substr(long_name.size() + 1);
        return true;
    }
    if (argument != short_name && argument != long_name) {
        return false;
    }
    if (i + 1 == arguments.size()) {
        error = argument + " needs a value";
        return true;
    }
    value = arguments[++i];
    return true;
}

}  // namespace

std::string usage_line() {
    return "usage: plot-capital [-h] [-o FILE] [--format " + format_names("", "|", "|") +
           "] [--first-line N] [--every K] [INPUT]";
}

parsed_command_line parse_command_line(const std::vector<std::string>& arguments) {
    parsed_command_line parsed;
    options& o = parsed.chosen;
    bool only_files = false;
    std::optional<chart_format> asked_format;
    bool output_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        const auto take_value = [&](const std::string& short_name, const std::string& long_name) {
            return option_value(arguments, i, short_name, long_name, value, parsed.error);
        };
        if (only_files || argument == "-" || !argument.starts_with("-")) {
            if (o.input) {
                parsed.error = "more than one input file";
                return parsed;
            }
            o.input = argument;
        } else if (argument == "--") {
            only_files = true;
        } else if (argument == "-h" || argument == "--help") {
            o.help = true;
        } else if (take_value("-o", "--output")) {
            o.output = value;
            output_given = true;
            if (parsed.error.empty() && value.empty()) {
                parsed.error = argument + " needs a file name";
            }
        } else if (take_value("", "--format")) {
            asked_format = format_named(value);
            if (parsed.error.empty() && !asked_format) {
                parsed.error = "--format takes " + format_names("", ", ", " or ") + ", not '" + value + "'";
            }
        } else if (take_value("", "--first-line")) {
            if (parsed.error.empty() && !read_count(value, max_first_line, o.first_line)) {
                parsed.error = "--first-line takes a line number from 1 to " + std::to_string(max_first_line) +
                               ", not '" + value + "'";
            }
        } else if (take_value("", "--every")) {
            if (parsed.error.empty() && !read_count(value, max_every, o.every)) {
                parsed.error =
                    "--every takes a number of lines from 1 to " + std::to_string(max_every) + ", not '" + value + "'";
            }
        } else {
            parsed.error = "unknown option " + argument;
        }
        if (!parsed.error.empty()) {
            return parsed;
        }
    }
    // Without -o the default name follows --format: capital.svg for --format svg.
    if (!output_given && asked_format) {
        o.output = "capital." + std::string(name_of(*asked_format));
    }
    o.format = format_for(o.output, asked_format, parsed.error);
    return parsed;
}

}  // namespace plot_capital
