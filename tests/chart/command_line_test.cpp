// Every form of every option, the operand and their errors, as parse_command_line reads them.
#include "tools/plot_capital/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace plot_capital {
namespace {

// Names the failing case. The brackets keep the boundaries visible: an empty argument shows as [],
// and " 5" as [ 5].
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
        {{"-o", "--first-line"}, standard_input, "--first-line", 1, false},
        {{"--output", "-h"}, standard_input, "-h", 1, false},
        {{"--output==x"}, standard_input, "=x", 1, false},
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

TEST(CommandLine, SaysWhatIsWrongWithBadUsage) {
    const std::string line_numbers = "--first-line takes a line number from 1 to 100000000000000, not ";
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
        // The first error is the one given.
        {{"--colour", "-o"}, "unknown option --colour"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_command_line(c.arguments).error, c.error) << joined(c.arguments);
    }
}

}  // namespace
}  // namespace plot_capital
