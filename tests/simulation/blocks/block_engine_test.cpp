#include "simulation/blocks/block_engine.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <random>
#include <vector>

#include "simulation/kernels/block_kernel_choice.h"
#include "tests/support/kernel_parameters.h"
#include "tests/support/recorded_reports.h"

namespace martingale {
namespace {

// Where a run of series leaves the simulation.
struct run_result {
    series_tally tally;
    std::uint32_t state;
    std::vector<progress_line> reports;
    std::uint64_t draws = 0;  // counted by the one-by-one run only

    bool operator==(const run_result& other) const {
        return tally == other.tally && state == other.state && reports == other.reports;
    }
};

std::ostream& operator<<(std::ostream& out, const run_result& r) {
    return out << "{series " << r.tally.series_number << ", wins " << r.tally.wins << ", losses " << r.tally.losses
               << ", since report " << r.tally.series_since_report << ", state " << r.state << ", " << r.reports.size()
               << " reports}";
}

struct counted_draws {
    random_source source;
    std::uint64_t taken = 0;

    std::uint32_t draw() {
        ++taken;
        return source.draw();
    }
};

run_result one_by_one(series_tally tally, std::uint32_t state, std::uint64_t series) {
    counted_draws draws;
    draws.source.seed(state);
    recorded_reports sink;
    play_series_one_by_one(tally, draws, series, sink);
    return {tally, draws.source.state(), std::move(sink.reports), draws.taken};
}

run_result in_blocks(series_tally tally, std::uint32_t state, std::uint64_t series, block_kernel book_blocks) {
    random_source source;
    source.seed(state);
    recorded_reports sink;
    play_series_in_blocks(tally, source, series, book_blocks, sink);
    return {tally, source.state(), std::move(sink.reports)};
}

class BlockSimulation : public testing::TestWithParam<named_block_kernel> {};

TEST_P(BlockSimulation, SameLinesAsOneByOneForTheFirstHundredMillionSeries) {
    constexpr std::uint64_t series = 100'000'001;
    static const run_result expected = one_by_one({}, initial_seed, series);
    ASSERT_EQ(expected.reports.size(), 10'000u);
    const run_result actual = in_blocks({}, initial_seed, series, GetParam().book_blocks);
    EXPECT_EQ(actual, expected);
    for (std::size_t i = 0; i < expected.reports.size(); ++i) {
        ASSERT_EQ(actual.reports[i], expected.reports[i]) << "line " << i;
    }
}

TEST_P(BlockSimulation, SameTalliesAndGeneratorStateFromRandomStarts) {
    std::mt19937 random{2024};
    for (int trial = 0; trial < 3000; ++trial) {
        const std::uint32_t state = static_cast<std::uint32_t>(random());
        const auto counter = [&] { return static_cast<std::uint32_t>(random()); };
        const series_tally start{.series_number = counter(),
                                 .wins = counter(),
                                 .losses = counter(),
                                 .units_lost = counter(),
                                 .series_since_report = static_cast<std::uint32_t>(random() % (report_interval + 1))};
        const std::uint64_t series = random() % 25'000;
        ASSERT_EQ(in_blocks(start, state, series, GetParam().book_blocks), one_by_one(start, state, series))
            << "trial " << trial << ", state " << state << ", " << series << " series";
    }
}

TEST_P(BlockSimulation, ReportsAndStopsOnEveryDrawOfABlock) {
    std::bitset<draws_per_block> report_draws;
    std::bitset<draws_per_block> stop_draws;
    for (const std::uint32_t state : {1u, 0xDEAD'BEEFu, 0x8000'0001u}) {
        for (std::uint64_t series = 1; series < 500; ++series) {
            // A report falls on the last series played, and the run stops there.
            const series_tally start{.series_since_report = static_cast<std::uint32_t>(report_interval + 1 - series)};
            const run_result expected = one_by_one(start, state, series);
            ASSERT_EQ(expected.reports.size(), 1u);
            ASSERT_EQ(in_blocks(start, state, series, GetParam().book_blocks), expected) << series << " series";
            report_draws.set((expected.draws - 1) % draws_per_block);

            // A report falls on the series before the last, and the run stops a series later.
            const series_tally earlier{.series_since_report = static_cast<std::uint32_t>(report_interval - series)};
            const run_result reported = one_by_one(earlier, state, series + 1);
            ASSERT_EQ(in_blocks(earlier, state, series + 1, GetParam().book_blocks), reported)
                << series + 1 << " series";
            stop_draws.set((reported.draws - 1) % draws_per_block);
        }
    }
    EXPECT_TRUE(report_draws.all()) << report_draws;
    EXPECT_TRUE(stop_draws.all()) << stop_draws;
}

TEST_P(BlockSimulation, LineAcrossTheWrapOfTheSeriesNumber) {
    // The tally just after the line for series number 2147480000.
    const series_tally start{.series_number = 2'147'480'001u,
                             .wins = 2'147'479'001u,
                             .losses = 1'000u,
                             .units_lost = 1'023'000u,
                             .series_since_report = 1};
    const run_result expected = one_by_one(start, 5, 30'000);
    ASSERT_EQ(expected.reports.size(), 3u);
    EXPECT_EQ(expected.reports[0].series_number, -2'147'477'296);
    EXPECT_EQ(in_blocks(start, 5, 30'000, GetParam().book_blocks), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, BlockSimulation, every_supported_kernel(), kernel_name);

}  // namespace
}  // namespace martingale
