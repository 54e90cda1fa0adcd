#include "simulation/period/period_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

#include "reporting/progress_line.h"
#include "simulation/blocks/block_kernel_choice.h"
#include "tests/recorded_reports.h"

#if defined(__SANITIZE_ADDRESS__)
#define MARTINGALE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARTINGALE_SANITIZED 1
#endif
#endif

namespace martingale {
namespace {

constexpr std::uint64_t lines_per_period = 107'479;  // the first period ends in the window of the next line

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
    std::unique_ptr<stream_loss_table> table = std::make_unique<stream_loss_table>();
    period_engine engine;

    explicit engine_under_test(period_test closes = period_closes)
        : engine{*table, fastest_block_kernel().book_blocks, closes} {}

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

TEST(PeriodEngine, PeriodClosesOnlyAtItsStateWithNoSeriesInProgress) {
    struct close_case {
        std::uint32_t state;
        unsigned lost_bets_carried;
        bool closes;
    };
    const std::vector<close_case> cases{
        {0x8000'0001u, 0, true},  {0x8000'0001u, 1, false}, {0x8000'0001u, 9, false},
        {initial_seed, 0, false}, {0x8000'0000u, 0, false}, {0x8000'0002u, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(period_closes(c.state, c.lost_bets_carried), c.closes)
            << std::hex << c.state << " carry " << c.lost_bets_carried;
    }
}

// What the engine was asked when its first period ended, by a test that refuses.
struct asked_at_period_end {
    int times = 0;
    std::uint32_t state = 0;
    unsigned lost_bets_carried = 10;
};
asked_at_period_end asked;

bool refuse(std::uint32_t state, unsigned lost_bets_carried) {
    asked = {asked.times + 1, state, lost_bets_carried};
    return false;
}

TEST(PeriodEngine, WithoutProofOfThePeriodGoesOnPlayingBlocks) {
    constexpr std::uint64_t lines = lines_per_period + 200;
    const std::vector<progress_line> expected = block_engine_lines(lines);

    asked = {};
    engine_under_test played{refuse};
    played.skip_lines(lines_per_period - 1);
    recorded_reports around_the_end;
    played.play_lines(lines - (lines_per_period - 1), around_the_end);
    EXPECT_FALSE(played.engine.replaying());
    EXPECT_EQ(asked.times, 1);
    EXPECT_EQ(asked.state, state_after_period);
    EXPECT_EQ(asked.lost_bets_carried, 0u);
    EXPECT_EQ(around_the_end.reports,
              std::vector<progress_line>(expected.begin() + lines_per_period - 1, expected.end()));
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
    played.play_lines(silent_lines - 1, [&](auto... numbers) { insert_progress_line(failing, {numbers...}); });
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
