// The summary's exact figures against martingale-lines' true tallies: the chart tool unwraps
// the printed counters line by line, martingale-lines works them out from the period's table,
// and the two must agree to the unit, far out too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"
#include "tests/tools/plot_capital/built_tool/tool_run.h"

namespace plot_capital {
namespace {

const std::string lines_command = MARTINGALE_LINES;

std::string lines_run(const std::vector<std::string>& arguments) {
    const tool_result result = run_tool(lines_command, arguments, plain_environment, "");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

// The fields of the CSV row of one line: line, series_number, wins, losses, capital.
std::vector<std::string> csv_fields(const std::string& csv) {
    const std::string row = csv.substr(csv.find('\n') + 1);
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t comma; (comma = row.find_first_of(",\n", at)) != std::string::npos; at = comma + 1) {
        fields.push_back(row.substr(at, comma - at));
    }
    return fields;
}

TEST_F(PlotCapital, SummarysExactFiguresAreTheTrueTallies) {
    const struct {
        std::uint64_t every;
        std::uint64_t count;
    } cases[] = {{1, 1000}, {1000, 500}, {100'000'000, 1000}, {1'074'791'487, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.every);
        const std::string sample = lines_run({"--every", std::to_string(c.every), "1", std::to_string(c.count)});
        const tool_result result = run(sample, {"--every", std::to_string(c.every)});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const std::uint64_t last_line = 1 + (c.count - 1) * c.every;
        const std::vector<std::string> last =
            csv_fields(lines_run({"--format", "csv", std::to_string(last_line), "1"}));
        ASSERT_EQ(last.size(), 5u);
        EXPECT_NE(result.out.find("\nlost series      " + grouped_amount(last[3]) + ": "), std::string::npos)
            << result.out << last[3];
        EXPECT_NE(result.out.find("\nlast capital     " + grouped_amount(last[4]) + ": "), std::string::npos)
            << result.out << last[4];
    }
}

}  // namespace
}  // namespace plot_capital
