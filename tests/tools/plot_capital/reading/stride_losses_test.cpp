// The lost series a line may add to the one K lines before it: the range over K * 10,000
// series, exact in whole periods, and the validator taking a sample's lines at both ends of
// it and refusing one past either.
#include "plot_capital/reading/stride_losses.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/reading/walk_validator.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "tests/tools/plot_capital/walk_lines.h"

namespace plot_capital {
namespace {

constexpr std::int64_t period = 1'074'791'487;  // series
constexpr std::int64_t period_lost = 1'049'663;

// Over r series of a period, floor(r * 1049663 / 1074791487) lost, or one more, give or take
// 886 + 391 = 1277 for where the running count stands against its rate at both ends, never
// fewer than 0 nor more than r, and 1,049,663 less what the rest of the period loses; every
// whole period adds exactly 1,049,663.
TEST(StrideLosses, RangeOverAnyRunOfSeries) {
    const struct {
        std::int64_t series;
        loss_range expected;
    } cases[] = {
        {1, {0, 1}},
        {10'000, {0, 1287}},                           // consecutive lines: 9 at the rate
        {14'163, {0, 1291}},                           // the most this generator plays without a loss
        {14'164, {1, 1291}},                           // one more: one lost at least
        {20'000, {1, 1297}},                           // two lines: 19 at the rate
        {1'000'000, {70, 2254}},                       // 100 lines: 976, and one lost in every 14,164
        {10'000'000, {8489, 11044}},                   // 1000 lines: 9766
        {period - 1, {period_lost - 1, period_lost}},  // the period less one series
        {period - 10'000, {period_lost - 1287, period_lost}},
        {period, {period_lost, period_lost}},
        {10'000 * period, {10'000 * period_lost, 10'000 * period_lost}},  // 1,074,791,487 lines
        {10'000 * (period + 1), {10'000 * period_lost, 10'000 * period_lost + 1287}},
        {10'000 * 100'000'000'000'000, {976'620'128'364'142, 976'620'128'366'697}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        EXPECT_EQ(stride_losses(c.series), c.expected);
    }
}

// Lines S and S + K of a sample of every K-th line, S = 10^6, the first where its count
// stands `deviation` from the rate, the second with `added` more lost series.
constexpr std::int64_t stride_start = 1'000'000;
std::vector<progress_line> stride_of(std::int64_t every, std::int64_t deviation, std::int64_t added) {
    const std::int64_t first = period_rate_losses(10'000 * stride_start + 1) + deviation;
    return {printed_at(stride_start, first), printed_at(stride_start + every, first + added)};
}

// Each end of a stride's range is taken from a first line as far from it as the generator's
// count strays (391 above the rate for the fewest, 886 below for the most), where the second
// line then stands within the bounds of its place too; one past either end is refused as a
// step no stride shows, and an end the count cannot reach from there as a count no line has
// at its place.
TEST(StrideLosses, ValidatorTakesEachEndOfTheRangeAndRefusesOnePast) {
    for (const std::int64_t every :
         {std::int64_t{1}, std::int64_t{2}, std::int64_t{1000}, period, period + 1, std::int64_t{max_every}}) {
        const loss_range range = stride_losses(10'000 * every);
        for (const std::int64_t added : {range.fewest - 1, range.fewest, range.most, range.most + 1}) {
            SCOPED_TRACE(std::to_string(every) + " lines, " + std::to_string(added) + " lost");
            const std::int64_t deviation = added <= range.fewest ? highest_loss_deviation : lowest_loss_deviation;
            const std::vector<progress_line> lines = stride_of(every, deviation, added);
            walk_validator validator{stride_start, every};
            const walk_point first = validator.accept(lines[0], line_text(lines[0]), 1);
            const std::int64_t series_played = 10'000 * (stride_start + every) + 1;
            const bool in_range = added >= range.fewest && added <= range.most;
            const std::int64_t end_deviation = first.losses + added - period_rate_losses(series_played);
            const bool in_bounds = end_deviation >= lowest_loss_deviation && end_deviation <= highest_loss_deviation;
            try {
                const walk_point point = validator.accept(lines[1], line_text(lines[1]), 2);
                EXPECT_TRUE(in_range && in_bounds) << "accepted";
                EXPECT_EQ(point.stream_line, stride_start + every);
                EXPECT_EQ(point.losses, first.losses + added);
                EXPECT_EQ(point.capital, series_played - 1024 * (first.losses + added));
            } catch (const chart_error& error) {
                EXPECT_FALSE(in_range && in_bounds) << error.what();
                const std::string message =
                    in_range ? "line 2: " + std::to_string(first.losses + added) + " series lost in all after " +
                                   std::to_string(series_played) + " series, where this generator has lost from "
                             : "line 2: lost series went from " + std::to_string(lines[0].losses) + " to " +
                                   std::to_string(lines[1].losses) + " in " + std::to_string(10'000 * every) +
                                   " series, where this generator loses from " + std::to_string(range.fewest) + " to " +
                                   std::to_string(range.most);
                EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message);
            }
        }
    }
}

// The series number of a sample's line is the one K lines on; far out, the last line the
// chart places is taken and the next refused.
TEST(StrideLosses, ValidatorPlacesEachLineKLinesOn) {
    const auto at_rate = [](std::int64_t k) { return printed_at(k, period_rate_losses(10'000 * k + 1)); };
    walk_validator validator{5, 1000};
    validator.accept(at_rate(5), line_text(at_rate(5)), 1);
    EXPECT_EQ(validator.accept(at_rate(1005), line_text(at_rate(1005)), 2).series_played, 10'050'001);
    try {
        validator.accept(at_rate(2006), line_text(at_rate(2006)), 3);
        ADD_FAILURE() << "line 2006 accepted for line 2005";
    } catch (const chart_error& error) {
        const std::string message =
            "line 3: series number 20060000 does not follow 10050000 (expected 20050000, 1000 lines on)";
        EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message);
    }

    walk_validator far{max_first_line, max_first_line};
    std::uint64_t input_line = 1;
    for (std::int64_t k = max_first_line; k <= max_stream_line; k += max_first_line) {
        EXPECT_EQ(far.accept(at_rate(k), line_text(at_rate(k)), input_line++).stream_line, k);
    }
    // Past it no line is taken, whatever it says: its series number would not fit in 64 bits.
    try {
        far.accept(at_rate(max_first_line), line_text(at_rate(max_first_line)), input_line);
        ADD_FAILURE() << "a line past line " << max_stream_line << " accepted";
    } catch (const chart_error& error) {
        const std::string message =
            "line 10: line 1000000000000000 of the program's output is past the last the chart places, "
            "900000000000000: \"Serie numero:";
        EXPECT_EQ(std::string(error.what()).substr(0, message.size()), message);
    }
}

}  // namespace
}  // namespace plot_capital
