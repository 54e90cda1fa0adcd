// A bet is lost when bit 30 of the generator's state is set, and bit 30 of this
// generator repeats every 2^31 draws. From seed 1 the 2^31st draw ends a series, so
// the whole sequence of series, and with it the stream's increments, repeats after
// one period of 1,074,791,487 series: the figures the program's replay relies on.
#include <gtest/gtest.h>

#include <cstdint>

#include "reporting/vocabulary/simulation_constants.h"
#include "simulation/blocks/block_engine.h"
#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/series_simulation.h"
#include "tests/support/kernel_parameters.h"
#include "tests/support/recorded_reports.h"

namespace martingale {
namespace {

constexpr std::uint32_t state_after_period = (std::uint32_t{1} << 31) + 1;  // 2^31 draws from seed 1
static_assert(random_source::step_of(draws_per_period).apply(initial_seed) == state_after_period);

void expect_one_period(const series_tally& tally, const random_source& source, std::uint64_t reports) {
    EXPECT_EQ(tally.series_number, series_per_period);
    EXPECT_EQ(tally.wins, wins_per_period);
    EXPECT_EQ(tally.losses, losses_per_period);
    EXPECT_EQ(capital(tally), capital_per_period);
    EXPECT_EQ(source.state(), state_after_period);
    EXPECT_EQ(reports, (series_per_period - 1) / report_interval);
}

class GeneratorPeriod : public testing::TestWithParam<named_block_kernel> {};

TEST_P(GeneratorPeriod, TwoToThe31DrawsPlay1074791487SeriesThenTheSeriesRepeat) {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    counted_reports reports;
    play_series_in_blocks(tally, source, series_per_period, GetParam().book_blocks, reports);
    expect_one_period(tally, source, reports.count);

    // The next series start at their first bet, as the first ones did.
    constexpr std::uint64_t next_series = 2 * report_interval + 1;
    random_source first_source;
    first_source.seed(initial_seed);
    series_tally first;
    recorded_reports first_reports;
    play_series_one_by_one(first, first_source, next_series, first_reports);
    series_tally next;
    recorded_reports next_reports;
    play_series_in_blocks(next, source, next_series, GetParam().book_blocks, next_reports);
    EXPECT_EQ(next, first);
    EXPECT_EQ(next_reports.reports, first_reports.reports);
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, GeneratorPeriod, every_supported_kernel(), kernel_name);

}  // namespace
}  // namespace martingale
