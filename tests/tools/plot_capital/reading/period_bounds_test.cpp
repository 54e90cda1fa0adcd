// The first line's lost series, checked against the period's rate at the series played
// (n = 10000 k + 1 at line k), on lines where floor(n * 1049663 / 1074791487) has just gone
// up by one: there the count at the series number, one series fewer, is one less, and a bound
// taken from it would move both ends by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/reading/walk_validator.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "tests/tools/plot_capital/walk_lines.h"

namespace plot_capital {
namespace {

TEST(FirstLineBound, HoldsExactlyWhereTheExpectedCountSteps) {
    const struct {
        std::int64_t line;
        std::int64_t expected;  // at 10000 * line + 1 series; one less at 10000 * line
    } places[] = {{1219, 11905}, {99'999'999'999'651, 976'620'128'362'011}};
    for (const auto& place : places) {
        const std::int64_t series_played = 10000 * place.line + 1;
        ASSERT_EQ(period_rate_losses(series_played), place.expected);
        ASSERT_EQ(period_rate_losses(series_played - 1), place.expected - 1);
        for (const std::int64_t deviation : {-887, -886, 391, 392}) {
            const std::int64_t losses = place.expected + deviation;
            const progress_line line = printed_at(place.line, losses);
            const std::string text = line_text(line);
            walk_validator validator{place.line};
            const bool possible = deviation >= -886 && deviation <= 391;
            try {
                EXPECT_EQ(validator.accept(line, text, 1).losses, losses) << place.line << " " << deviation;
                EXPECT_TRUE(possible) << place.line << " " << deviation << ": accepted";
            } catch (const chart_error& error) {
                EXPECT_FALSE(possible) << place.line << " " << deviation << ": " << error.what();
            }
        }
    }
}

}  // namespace
}  // namespace plot_capital
