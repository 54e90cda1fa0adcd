#include "simulation/period/period_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <vector>

#include "reporting/vocabulary/progress_line.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "tests/support/recorded_reports.h"

namespace martingale {
namespace {

// The lines before the first period ends, in the window of the next line: 107,479.
constexpr std::uint64_t lines_per_period = (series_per_period - 1) / report_interval;

// The first `lines` lines of the stream, played by the block engine alone.
std::vector<progress_line> block_engine_lines(std::uint64_t lines) {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    recorded_reports sink;
    sink.reports.reserve(lines);
    play_series_in_blocks(tally, source, lines * report_interval + 1, fastest_block_kernel().book_blocks, sink);
    return std::move(sink.reports);
}

struct engine_under_test {
    std::vector<std::uint16_t> table_storage;
    period_engine engine;

    explicit engine_under_test(std::size_t table_capacity = period_loss_capacity,
                               std::uint64_t period_series = series_per_period)
        : table_storage(table_capacity), engine{table_storage, fastest_block_kernel().book_blocks, period_series} {}

    template <class report_sink>
    void play_lines(std::uint64_t lines, report_sink&& report) {
        for (std::uint64_t line = 0; line < lines; ++line) {
            engine.play_to_next_line(report);
        }
    }

    void skip_lines(std::uint64_t lines) { play_lines(lines, counted_reports{}); }
};

TEST(PeriodEngine, FirstThreePeriodsAndMoreLineForLineAsTheBlockEngine) {
    // Past the ends of the first three periods and well into the fourth.
    constexpr std::uint64_t lines = 3 * lines_per_period + 50'000;
    const std::vector<progress_line> expected = block_engine_lines(lines);

    engine_under_test played;
    recorded_reports first_period;
    played.play_lines(lines_per_period, first_period);
    EXPECT_FALSE(played.engine.replaying());
    recorded_reports rest;
    played.play_lines(1, rest);
    EXPECT_TRUE(played.engine.replaying());
    played.play_lines(lines - lines_per_period - 1, rest);

    ASSERT_EQ(first_period.reports.size() + rest.reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const progress_line& line = i < lines_per_period ? first_period.reports[i] : rest.reports[i - lines_per_period];
        ASSERT_EQ(line, expected[i]) << "line " << i + 1;
    }
}

// The program's steps: a line at a time in the first period, then replay_step_lines
// lines a step, in pairs, past the ends of the first two periods.
TEST(PeriodEngine, StepsOfSeveralLinesLineForLineAsTheBlockEngine) {
    constexpr std::uint64_t lines = 2 * lines_per_period + 50'000;
    const std::vector<progress_line> expected = block_engine_lines(lines);

    engine_under_test played;
    recorded_reports all;
    all.reports.reserve(lines + 1);
    while (all.reports.size() < lines) {
        played.engine.play_on(all);
    }
    EXPECT_TRUE(played.engine.replaying());
    all.reports.resize(lines);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(all.reports[i], expected[i]) << "line " << i + 1;
    }
}

// The engine replays only what it has seen hold: the period's last series ending a block
// with the kernel's lanes back at the seed's, and every lost series in the table.
TEST(PeriodEngine, WithoutProofOfThePeriodGoesOnPlayingBlocks) {
    constexpr std::uint64_t lines = lines_per_period + 200;
    static const std::vector<progress_line> expected = block_engine_lines(lines);
    struct unproven_case {
        const char* what;
        std::size_t table_capacity;
        std::uint64_t period_series;
    };
    const std::vector<unproven_case> cases{
        {"a period a series short: its last series ends inside a block", period_loss_capacity, series_per_period - 1},
        {"20,079 series, ending block 633: the lanes are not the seed's", period_loss_capacity, 20'079},
        {"a table too small for the period's losses", losses_per_period - 1, series_per_period},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine_under_test played{c.table_capacity, c.period_series};
        recorded_reports all;
        played.play_lines(lines, all);
        EXPECT_FALSE(played.engine.replaying());
        EXPECT_EQ(all.reports, expected);
    }
}

TEST(PeriodEngine, ReplaysWhenTheTableJustHoldsThePeriod) {
    engine_under_test played{losses_per_period};
    played.skip_lines(lines_per_period + 1);
    EXPECT_TRUE(played.engine.replaying());
}

// A stream buffer whose every write fails, as on a full disk.
struct failing_buffer : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(PeriodEngine, ReplayGoesOnExactlyWhileWritesFail) {
    constexpr std::uint64_t silent_lines = 1'000;
    constexpr std::uint64_t lines = lines_per_period + silent_lines + 100;
    const std::vector<progress_line> expected = block_engine_lines(lines);

    engine_under_test played;
    played.skip_lines(lines_per_period + 1);
    ASSERT_TRUE(played.engine.replaying());
    failing_buffer full_disk;
    std::ostream failing{&full_disk};
    played.play_lines(silent_lines - 1, [&](const progress_line& line) { insert_progress_line(failing, line); });
    EXPECT_TRUE(failing.bad());
    recorded_reports after;
    played.play_lines(lines - lines_per_period - silent_lines, after);
    EXPECT_EQ(after.reports,
              std::vector<progress_line>(expected.begin() + lines_per_period + silent_lines, expected.end()));
}

TEST(PeriodEngine, FarOutLinesPastTheSignedWrapOfTheLosses) {
#if MARTINGALE_SANITIZED
    GTEST_SKIP() << "250 million replayed lines take minutes under the sanitizers";
#endif
    // From the block engine alone, not the replay: play_series_in_blocks from seed 1 with
    // the AVX2 kernel over 2.5x10^12 series, about ten minutes on a busy machine:
    //   build/test/tests/print_block_engine_lines 220000000 220000001 250000000
    struct known_line {
        std::uint64_t line;
        progress_line report;
    };
    const std::vector<known_line> known{
        {220'000'000, {976'744'448, -1'171'819'018, -2'146'403'829, -128'990'207}},
        {220'000'001, {976'754'448, -1'171'809'026, -2'146'403'821, -128'988'399}},
        {250'000'000, {329'033'728, -2'112'516'466, -1'853'417'101, -147'399'679}},
    };
    engine_under_test played;
    std::uint64_t line = 0;
    for (const auto& k : known) {
        played.skip_lines(k.line - 1 - line);
        recorded_reports sink;
        played.play_lines(1, sink);
        line = k.line;
        ASSERT_EQ(sink.reports.size(), 1u);
        EXPECT_EQ(sink.reports[0], k.report) << "line " << k.line;
    }
}

}  // namespace
}  // namespace martingale
