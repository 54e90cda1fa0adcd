// plot-capital --bankroll run end to end: the ruin it gives against martingale-lines --ruin,
// for bankrolls ruined within the lines read, before them and beyond them, under both rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"
#include "tests/tools/plot_capital/built_tool/tool_run.h"

namespace plot_capital {
namespace {

const std::string lines_command = MARTINGALE_LINES;

std::string lines_of_stream(std::int64_t first, std::int64_t count) {
    const tool_result result =
        run_tool(lines_command, {std::to_string(first), std::to_string(count)}, plain_environment, "");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

// martingale-lines --ruin B's answer: "series", "capital" and "line" by label.
std::map<std::string, std::string> ruin_answer(std::int64_t bankroll) {
    const tool_result result = run_tool(lines_command, {"--ruin", std::to_string(bankroll)}, plain_environment, "");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::map<std::string, std::string> answer;
    for (std::size_t at = 0; at < result.out.size();) {
        const std::size_t end = result.out.find('\n', at);
        const std::string line = result.out.substr(at, end - at);
        if (const auto colon = line.find(": "); colon != std::string::npos) {
            answer[line.substr(0, colon)] = line.substr(colon + 2);
        }
        at = end == std::string::npos ? result.out.size() : end + 1;
    }
    return answer;
}

std::string summary_line(const std::string& summary, const std::string& label) {
    const auto at = summary.find("\n" + label + " ");
    return at == std::string::npos ? "" : summary.substr(at + 1, summary.find('\n', at + 1) - at - 1);
}

// The first 1,000 lines, 10^7 series, whose lowest capital is -32,703: bankrolls whose ruin
// falls within them, at series 644 for 1,000 among them, and beyond them; under the cover
// rule B is ruined where B - 1022 is under the drawdown rule.
TEST_F(PlotCapital, GivesTheBankrollsRuinAsMartingaleLinesDoes) {
    const std::string input = lines_of_stream(1, 1000);
    const struct {
        std::int64_t bankroll;
        const char* rule;
        std::int64_t drawdown;
        bool within;
    } cases[] = {
        {1, "drawdown", 1, true},
        {1000, "drawdown", 1000, true},
        {2022, "cover", 1000, true},
        {1023, "cover", 1, true},
        {20'000, "drawdown", 20'000, true},
        {40'000, "drawdown", 40'000, false},
        {1'000'000, "drawdown", 1'000'000, false},
        {1'001'022, "cover", 1'000'000, false},
        {1'000'000'000'000'000'000, "drawdown", 1'000'000'000'000'000'000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bankroll) + " " + c.rule);
        const tool_result result = run(input, {"--bankroll", std::to_string(c.bankroll), "--rule", c.rule});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_TRUE(is_whole_png(contents_of(chart)));
        const auto answer = ruin_answer(c.drawdown);
        const std::string ruin = "after series " + answer.at("series") + ", capital " +
                                 grouped_amount(answer.at("capital")) + "; line " + answer.at("line") +
                                 " of the program's output is the first after it";
        EXPECT_NE(summary_line(result.out, "bankroll")
                      .find(" ruined at a capital of " + grouped_amount(std::to_string(-c.drawdown)) + " or lower"),
                  std::string::npos)
            << result.out;
        if (c.within) {
            EXPECT_EQ(summary_line(result.out, "ruin"), "ruin             " + ruin) << result.out;
            EXPECT_EQ(summary_line(result.out, "bankroll lasted"), "") << result.out;
            EXPECT_LE(std::stoll(answer.at("line")), 1000);
        } else {
            EXPECT_EQ(summary_line(result.out, "ruin"), "ruin             beyond the lines read, " + ruin)
                << result.out;
            // By how much: from the lowest capital of the lines read, -32,703 at line 68.
            EXPECT_EQ(summary_line(result.out, "bankroll lasted"),
                      "bankroll lasted  the lines read: at their lowest capital, -32,703 at line 68, " +
                          grouped_amount(std::to_string(c.drawdown - 32'703)) + " units above its ruin")
                << result.out;
            EXPECT_GT(std::stoull(answer.at("line")), 1000u);
        }
    }
    // The summary of the done case, in full.
    const tool_result thousand = run(input, {"--bankroll", "1000"});
    EXPECT_TRUE(
        thousand.out.ends_with("bankroll         1,000 units ruined at a capital of -1,000 or lower\n"
                               "ruin             after series 644, capital -1,403; line 1 of the "
                               "program's output is the first after it\n"))
        << thousand.out;
}

// A window that begins after the ruin says that it came before the lines read.
TEST_F(PlotCapital, SaysARuinBeforeTheLinesReadCameBeforeThem) {
    const tool_result result = run(lines_of_stream(500, 100), {"--first-line", "500", "--bankroll", "1000"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(summary_line(result.out, "ruin"),
              "ruin             before the lines read: after series 644, capital -1,403; line 1 of the program's "
              "output is the first after it")
        << result.out;
}

// A rule without a bankroll, an unknown rule, and bankrolls out of range are refused before
// the input is read.
TEST_F(PlotCapital, RefusesABankrollItCannotAnswer) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--rule", "cover"}, "--rule needs --bankroll"},
        {{"--bankroll", "1000", "--rule", "stop"}, "--rule takes drawdown or cover, not stop"},
        {{"--bankroll", "0"}, "--bankroll takes a number of units from 1 to 1000000000000000000, not 0"},
        {{"--bankroll", "1000000000000000001"},
         "--bankroll takes a number of units from 1 to 1000000000000000000, not 1000000000000000001"},
        {{"--bankroll", "1022", "--rule", "cover"},
         "--bankroll takes a number of units from 1023 to 1000000000000000000 under --rule cover, enough for a "
         "first series, not 1022"},
        {{"--bankroll", "-5"}, "--bankroll takes a number of units from 1 to 1000000000000000000, not -5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const tool_result result = run(fixture(), c.arguments);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "plot-capital: " + c.message);
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
}  // namespace plot_capital
