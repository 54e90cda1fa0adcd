#include "simulation/period/period_replay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "simulation/series_simulation.h"
#include "tests/support/recorded_reports.h"

namespace martingale {
namespace {

constexpr std::size_t small_capacity = 4096;

// A period of `series` series, each lost with the given chance, and its table.
struct synthetic_period {
    std::vector<bool> lost;
    std::vector<std::uint16_t> storage = std::vector<std::uint16_t>(small_capacity);
    lost_series_table table{storage};

    synthetic_period(std::uint32_t series, double loss_chance, std::mt19937& random) : lost(series) {
        std::bernoulli_distribution losing{loss_chance};
        for (std::uint32_t position = 0; position < series; ++position) {
            lost[position] = losing(random);
            if (lost[position]) {
                EXPECT_TRUE(table.add(position));
            }
        }
        EXPECT_TRUE(table.finish(series));
    }
};

TEST(PeriodReplay, SameTalliesAndLinesAsRecordingTheRepeatedSeriesOneByOne) {
    struct replay_case {
        const char* what;
        std::uint32_t period_series;
        double loss_chance;
        series_tally start;
    };
    const std::vector<replay_case> cases{
        {"a period shorter than a line", 7, 0.3, {}},
        {"a period of one line", report_interval, 0.001, {}},
        {"a period of a line and a series", report_interval + 1, 0.001, {}},
        {"a period of a few lines, every series lost", 3, 1.0, {}},
        {"no loss at all", 2'500, 0.0, {}},
        {"a report due at the first series", 25'001, 0.01, {.series_since_report = report_interval}},
        {"a line part way through", 25'001, 0.01, {.series_since_report = 4'321}},
        {"a long period, about ten lost series a line", 1'000'003, 0.001, {.series_since_report = 1}},
        {"a long period, about sixteen lost series a line", 200'003, 0.0016, {.series_since_report = 1}},
        {"counters about to wrap",
         13'337,
         0.05,
         {.series_number = 0xFFFF'F000u,
          .wins = 0xFFFF'FF00u,
          .losses = 0x7FFF'FFF0u,
          .units_lost = 0xFFFF'FFF0u,
          .series_since_report = 17}},
    };
    std::mt19937 random{5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const synthetic_period period{c.period_series, c.loss_chance, random};
        constexpr int lines = 40;

        series_tally expected = c.start;
        recorded_reports expected_lines;
        for (std::uint32_t position = 0; expected_lines.reports.size() < lines;
             position = (position + 1) % c.period_series) {
            record_series(expected, !period.lost[position], expected_lines);
        }

        series_tally replayed = c.start;
        recorded_reports replayed_lines;
        loss_window_cursor cursor{period.table};
        for (int line = 0; line < lines; ++line) {
            replay_to_next_line(replayed, cursor, replayed_lines);
        }
        EXPECT_EQ(replayed_lines.reports, expected_lines.reports);
        EXPECT_EQ(replayed, expected);

        series_tally replayed_in_pairs = c.start;
        recorded_reports paired_lines;
        loss_window_cursor paired_cursor{period.table};
        for (int pair = 0; pair < lines / 2; ++pair) {
            replay_two_lines(replayed_in_pairs, paired_cursor, paired_lines);
        }
        EXPECT_EQ(paired_lines.reports, expected_lines.reports);
        EXPECT_EQ(replayed_in_pairs, expected);
    }
}

}  // namespace
}  // namespace martingale
