// The built tool on samples of the stream that martingale-lines --every K writes: a small
// stride, one just short of a period, and strides of ten thousand periods and more, each read
// whole and summed up as its lines say; a sample read with another stride is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plot_capital/drawing/number_form.h"
#include "plot_capital/reading/period_bounds.h"
#include "plot_capital/reading/progress_line_parser.h"
#include "plot_capital/reading/walk_constants.h"
#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"
#include "tests/tools/plot_capital/built_tool/tool_run.h"

namespace plot_capital {
namespace {

const std::string lines_command = MARTINGALE_LINES;

// What `martingale-lines --every every 1 count` writes.
std::string stride_sample(std::int64_t every, std::int64_t count) {
    const tool_result result =
        run_tool(lines_command, {"--every", std::to_string(every), "1", std::to_string(count)}, plain_environment, "");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

// The summary's line that begins with `label`, without its newline.
std::string summary_line(const std::string& summary, const std::string& label) {
    const auto at = summary.find("\n" + label);
    return at == std::string::npos ? "" : summary.substr(at + 1, summary.find('\n', at + 1) - at - 1);
}

TEST_F(PlotCapital, ChartsAStrideSampleAndSaysItsStride) {
    const struct {
        std::int64_t every;
        std::int64_t count;
        // The lost series at the last line, "" where the last line's own count is all there
        // is to go by; whole periods later the count and the capital less the drift line
        // are those of line 1 and whole periods' figures.
        std::string losses;
        std::string from_drift;
    } cases[] = {
        {7, 1000, "", ""},
        {107'479, 1000, "", ""},  // 1,487 series short of a period
        // 9,990,000 periods and the first line's 10,001 series: 9,990,000 x 1,049,663 + 12.
        {1'074'791'487, 1000, "10,486,133,370,012", "-2286"},                  // 10,000 periods a line
        {std::int64_t{1'074'791'487} * 400, 2, "4,198,652,000,012", "-2286"},  // 4 million periods a line
        {100'000'000, 1000, "", ""},                                           // 10^12 series a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.every);
        const std::string sample = stride_sample(c.every, c.count);
        const tool_result result = run(sample, {"--every", std::to_string(c.every)});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_TRUE(is_whole_png(contents_of(chart)));
        const std::int64_t last_line = 1 + (c.count - 1) * c.every;
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "lines read       " + std::to_string(c.count) +
                                                                   " (lines 1 to " + std::to_string(last_line) +
                                                                   " of the program's output)");
        EXPECT_EQ(summary_line(result.out, "stride"),
                  "stride           every " + std::to_string(c.every) +
                      "th line of the program's output: " + std::to_string(c.every * 10'000) + " series apart");
        const std::string covered = "series covered   10000 to " + std::to_string(last_line * 10'000) + " (";
        EXPECT_EQ(summary_line(result.out, "series covered").substr(0, covered.size()), covered);
        // The count is exact: below 2^31 lost series the last line's count is the true one;
        // beyond, the one with its low 32 bits nearest the period's rate, from which the
        // count strays by a thousand at most.
        const std::string last_text = sample.substr(sample.rfind('\n', sample.size() - 2) + 1);
        const auto last = parse_progress_line(last_text.substr(0, last_text.size() - 1));
        ASSERT_TRUE(last);
        const std::int64_t series_played = last_line * 10'000 + 1;
        const std::string losses =
            !c.losses.empty()
                ? c.losses
                : whole_number(first_losses(static_cast<std::uint32_t>(last->losses), series_played), text_kind::plain);
        EXPECT_EQ(summary_line(result.out, "lost series").substr(0, 17 + losses.size() + 1),
                  "lost series      " + losses + ":");
        if (!c.from_drift.empty()) {
            EXPECT_NE(summary_line(result.out, "drift line").find("capital - drift line = " + c.from_drift),
                      std::string::npos)
                << result.out;
        }
    }
}

TEST_F(PlotCapital, RefusesASampleReadWithAnotherStride) {
    const std::string sample = stride_sample(1000, 3);
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "plot-capital: standard input:2: series number 10010000 does not follow 10000 (expected 20000)"},
        {{"--every", "999"},
         "plot-capital: standard input:2: series number 10010000 does not follow 10000 (expected 10000000, 999 "
         "lines on)"},
        {{"--every", "1000", "--first-line", "2"}, "plot-capital: standard input:1: series number 10000 where line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const tool_result result = run(sample, c.arguments);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message);
    }
}

}  // namespace
}  // namespace plot_capital
