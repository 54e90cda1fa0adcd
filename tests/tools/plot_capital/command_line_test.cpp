// Every form of every option, the operand and their errors, as parse_command_line reads them.
#include "plot_capital/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace plot_capital {
namespace {

std::string joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        text += "[" + argument + "]";
    }
    return text;
}

TEST(CommandLine, ReadsEveryFormOfEveryOption) {
    const std::optional<std::string> standard_input;
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> input;
        std::string output;
        std::int64_t first_line;
        bool help;
    } cases[] = {
        {{}, standard_input, "capital.png", 1, false},
        {{"-o", "a.png"}, standard_input, "a.png", 1, false},
        {{"-oa.png"}, standard_input, "a.png", 1, false},
        {{"--output", "a.png"}, standard_input, "a.png", 1, false},
        {{"--output=a.png"}, standard_input, "a.png", 1, false},
        {{"-o", "-"}, standard_input, "-", 1, false},
        {{"-o-"}, standard_input, "-", 1, false},
        // A value is taken as it is, even one that looks like an option.
        {{"-o", "--first-line", "--format=png"}, standard_input, "--first-line", 1, false},
        {{"--output", "-h", "--format=png"}, standard_input, "-h", 1, false},
        {{"--output==x.png"}, standard_input, "=x.png", 1, false},
        {{"-o", "a.png", "-o", "b.png"}, standard_input, "b.png", 1, false},
        {{"--first-line", "1"}, standard_input, "capital.png", 1, false},
        {{"--first-line=1"}, standard_input, "capital.png", 1, false},
        {{"--first-line", "38"}, standard_input, "capital.png", 38, false},
        {{"--first-line", "100000000000000"}, standard_input, "capital.png", 100'000'000'000'000, false},
        {{"--first-line=100000000000000"}, standard_input, "capital.png", 100'000'000'000'000, false},
        {{"-h"}, standard_input, "capital.png", 1, true},
        {{"--help"}, standard_input, "capital.png", 1, true},
        {{"run.txt"}, "run.txt", "capital.png", 1, false},
        {{"-"}, "-", "capital.png", 1, false},
        {{"run.txt", "-o", "a.png", "--first-line=7"}, "run.txt", "a.png", 7, false},
        // After "--" every argument is the input, even one named like an option.
        {{"--", "-o"}, "-o", "capital.png", 1, false},
        {{"--", "--help"}, "--help", "capital.png", 1, false},
        {{"-o", "a.png", "--", "-"}, "-", "a.png", 1, false},
        {{"--", "--"}, "--", "capital.png", 1, false},
        {{"run.txt", "--"}, "run.txt", "capital.png", 1, false},
    };
    for (const auto& c : cases) {
        const parsed_command_line parsed = parse_command_line(c.arguments);
        EXPECT_EQ(parsed.error, "") << joined(c.arguments);
        EXPECT_EQ(parsed.chosen.input, c.input) << joined(c.arguments);
        EXPECT_EQ(parsed.chosen.output, c.output) << joined(c.arguments);
        EXPECT_EQ(parsed.chosen.first_line, c.first_line) << joined(c.arguments);
        EXPECT_EQ(parsed.chosen.help, c.help) << joined(c.arguments);
    }
}

// A sample of every K-th line: the stride in either form, beside the first line and the
// input, the last one given winning.
TEST(CommandLine, ReadsTheStrideOfASample) {
    const struct {
        std::vector<std::string> arguments;
        std::int64_t first_line;
        std::int64_t every;
    } cases[] = {
        {{}, 1, 1},
        {{"--every", "1"}, 1, 1},
        {{"--every", "7"}, 1, 7},
        {{"--every=1074791487"}, 1, 1'074'791'487},
        {{"--every", "100000000000000"}, 1, 100'000'000'000'000},
        {{"--first-line", "219000000", "--every=1000"}, 219'000'000, 1000},
        {{"run.txt", "--every", "3", "--every", "5"}, 1, 5},
    };
    for (const auto& c : cases) {
        const parsed_command_line parsed = parse_command_line(c.arguments);
        EXPECT_EQ(parsed.error, "") << joined(c.arguments);
        EXPECT_EQ(parsed.chosen.first_line, c.first_line) << joined(c.arguments);
        EXPECT_EQ(parsed.chosen.every, c.every) << joined(c.arguments);
    }
}

// The format follows the file's name, in any case; --format gives it for a descriptor, for
// a name without one, and for the default name.
TEST(CommandLine, TakesTheChartsFormatFromItsNameOrFromFormat) {
    const struct {
        std::vector<std::string> arguments;
        std::string output;
        chart_format format;
    } cases[] = {
        {{}, "capital.png", chart_format::png},
        {{"-o", "a.png"}, "a.png", chart_format::png},
        {{"-o", "a.svg"}, "a.svg", chart_format::svg},
        {{"-o", "a.pdf"}, "a.pdf", chart_format::pdf},
        {{"-o", "A.SVG"}, "A.SVG", chart_format::svg},
        {{"-o", "a.Pdf"}, "a.Pdf", chart_format::pdf},
        {{"-o", "dir.svg/a.pdf"}, "dir.svg/a.pdf", chart_format::pdf},
        {{"-o", "run.2.svg"}, "run.2.svg", chart_format::svg},
        {{"-o", "a.svg", "--format", "svg"}, "a.svg", chart_format::svg},
        {{"--format", "pdf", "-o", "a.pdf"}, "a.pdf", chart_format::pdf},
        {{"-o", "chart", "--format", "svg"}, "chart", chart_format::svg},
        {{"-o", "a.txt", "--format=pdf"}, "a.txt", chart_format::pdf},
        {{"-o", "dir.svg/chart", "--format=png"}, "dir.svg/chart", chart_format::png},
        {{"--format", "svg"}, "capital.svg", chart_format::svg},
        {{"--format=pdf"}, "capital.pdf", chart_format::pdf},
        {{"--format", "png", "--format", "svg"}, "capital.svg", chart_format::svg},
        // A descriptor has no name to go by: PNG unless asked.
        {{"-o", "-"}, "-", chart_format::png},
        {{"-o", "-", "--format", "svg"}, "-", chart_format::svg},
        {{"-o", "-", "--format", "pdf"}, "-", chart_format::pdf},
        {{"-o", "/dev/stdout", "--format=svg"}, "/dev/stdout", chart_format::svg},
        {{"-o", "/dev/stderr", "--format=pdf"}, "/dev/stderr", chart_format::pdf},
        {{"-o", "/dev/fd/5", "--format", "svg"}, "/dev/fd/5", chart_format::svg},
        {{"-o", "/proc/self/fd/7"}, "/proc/self/fd/7", chart_format::png},
    };
    for (const auto& c : cases) {
        const parsed_command_line parsed = parse_command_line(c.arguments);
        EXPECT_EQ(parsed.error, "") << joined(c.arguments);
        EXPECT_EQ(parsed.chosen.output, c.output) << joined(c.arguments);
        EXPECT_EQ(parsed.chosen.format, c.format) << joined(c.arguments);
    }
}

TEST(CommandLine, SaysWhatIsWrongWithBadUsage) {
    const std::string line_numbers = "--first-line takes a line number from 1 to 100000000000000, not ";
    const std::string strides = "--every takes a number of lines from 1 to 100000000000000, not ";
    const std::string unknown_format = "cannot tell the chart's format from the name ";
    const std::string give_format = ": it must end in .png, .svg or .pdf (or give --format png, svg or pdf)";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"-o"}, "-o needs a value"},
        {{"--output"}, "--output needs a value"},
        {{"--first-line"}, "--first-line needs a value"},
        {{"in.txt", "--first-line"}, "--first-line needs a value"},
        {{"-o", ""}, "-o needs a file name"},
        {{"--output="}, "--output= needs a file name"},
        {{"--first-line", "0"}, line_numbers + "'0'"},
        {{"--first-line=0"}, line_numbers + "'0'"},
        {{"--first-line", "100000000000001"}, line_numbers + "'100000000000001'"},
        {{"--first-line=100000000000001"}, line_numbers + "'100000000000001'"},
        {{"--first-line", "-1"}, line_numbers + "'-1'"},
        {{"--first-line", "+5"}, line_numbers + "'+5'"},
        {{"--first-line", " 5"}, line_numbers + "' 5'"},
        {{"--first-line", "5 "}, line_numbers + "'5 '"},
        {{"--first-line", "12x"}, line_numbers + "'12x'"},
        {{"--first-line", ""}, line_numbers + "''"},
        {{"--first-line", "9223372036854775808"}, line_numbers + "'9223372036854775808'"},
        {{"--every"}, "--every needs a value"},
        {{"--every", "0"}, strides + "'0'"},
        {{"--every=0"}, strides + "'0'"},
        {{"--every", "100000000000001"}, strides + "'100000000000001'"},
        {{"--every", "-3"}, strides + "'-3'"},
        {{"--every", "+3"}, strides + "'+3'"},
        {{"--every", "3k"}, strides + "'3k'"},
        {{"--every", "1e6"}, strides + "'1e6'"},
        {{"--every="}, strides + "''"},
        {{"--every", "18446744073709551616"}, strides + "'18446744073709551616'"},
        {{"--every7"}, "unknown option --every7"},
        {{"--first-line5"}, "unknown option --first-line5"},
        {{"--output-file", "a.png"}, "unknown option --output-file"},
        {{"--out=a.png"}, "unknown option --out=a.png"},
        {{"--colour"}, "unknown option --colour"},
        {{"-x"}, "unknown option -x"},
        {{"-help"}, "unknown option -help"},
        {{"a.txt", "b.txt"}, "more than one input file"},
        {{"-", "-"}, "more than one input file"},
        {{"--", "a.txt", "b.txt"}, "more than one input file"},
        {{"a.txt", "--", "-o"}, "more than one input file"},
        {{"--format"}, "--format needs a value"},
        {{"--format", "jpg"}, "--format takes png, svg or pdf, not 'jpg'"},
        {{"--format=PNG"}, "--format takes png, svg or pdf, not 'PNG'"},
        {{"--format="}, "--format takes png, svg or pdf, not ''"},
        {{"-o", "-", "--format", "eps"}, "--format takes png, svg or pdf, not 'eps'"},
        {{"-o", "a.jpg"}, unknown_format + "a.jpg" + give_format},
        {{"-o", "chart"}, unknown_format + "chart" + give_format},
        {{"-o", "a.png.txt"}, unknown_format + "a.png.txt" + give_format},
        {{"-o", "dir.png/chart"}, unknown_format + "dir.png/chart" + give_format},
        {{"-o", ".png"},
         "cannot take the name .png for the chart: a name must have a stem before its extension, as "
         "capital.png has"},
        {{"-o", "dir/.SVG"},
         "cannot take the name dir/.SVG for the chart: a name must have a stem before its "
         "extension, as capital.SVG has"},
        {{"-o", ".hidden"}, unknown_format + ".hidden" + give_format},
        // A line end or another control character in a name is shown quoted, never raw.
        {{"-o", "a\nb.jpg"}, unknown_format + "\"a\\x0ab.jpg\"" + give_format},
        {{"-o", "a\x1b[2J.svg", "--format", "png"}, "the name \"a\\x1b[2J.svg\" says SVG, but --format asks for PNG"},
        {{"-o", "a."}, unknown_format + "a." + give_format},
        {{"-o", "a.svg", "--format", "png"}, "the name a.svg says SVG, but --format asks for PNG"},
        {{"--format", "svg", "-o", "a.pdf"}, "the name a.pdf says PDF, but --format asks for SVG"},
        // The first error is the one given.
        {{"-o", "a.jpg", "--colour"}, "unknown option --colour"},
        {{"--colour", "-o"}, "unknown option --colour"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_command_line(c.arguments).error, c.error) << joined(c.arguments);
    }
}

}  // namespace
}  // namespace plot_capital
