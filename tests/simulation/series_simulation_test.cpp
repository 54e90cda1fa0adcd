#include "simulation/series_simulation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/recorded_reports.h"
#include "tests/support/scripted_draws.h"

namespace martingale {
namespace {

std::vector<std::uint32_t> repeated(std::uint32_t draw, std::size_t times, std::vector<std::uint32_t> then = {}) {
    std::vector<std::uint32_t> draws(times, draw);
    draws.insert(draws.end(), then.begin(), then.end());
    return draws;
}

TEST(PlaySeries, WinsAtTheFirstWonBetAndTakesOneDrawPerBet) {
    struct series_case {
        const char* name;
        std::vector<std::uint32_t> draws;
        bool won;
        std::size_t draws_taken;
    };
    const std::vector<series_case> cases{
        {"16383 wins", {16383, 0}, true, 1},
        {"0 wins", {0, 0}, true, 1},
        {"16384 loses, then a win", {16384, 16383, 0}, true, 2},
        {"a win on the tenth draw", repeated(16384, 9, {16383, 0}), true, 10},
        {"a win on the tenth draw after top draws", repeated(32767, 9, {0, 0}), true, 10},
        {"ten losses lose the series", repeated(16384, 10, {0}), false, 10},
        {"ten top draws lose the series", repeated(32767, 10, {0}), false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_draws source{c.draws};
        EXPECT_EQ(play_series(source), c.won);
        EXPECT_EQ(source.taken(), c.draws_taken);
    }
}

TEST(RecordSeries, WonSeriesGainsOneUnitAndLostSeriesCosts1023) {
    series_tally tally;
    const auto no_report = [](auto...) { FAIL() << "no report is due"; };
    record_series(tally, true, no_report);
    record_series(tally, false, no_report);
    record_series(tally, true, no_report);
    EXPECT_EQ(tally,
              (series_tally{.series_number = 3, .wins = 2, .losses = 1, .units_lost = 1023, .series_since_report = 3}));
    EXPECT_EQ(capital(tally), 2 - 1023);
}

TEST(RecordSeries, CountersWrapModuloTwoToTheThirtyTwo) {
    series_tally tally{.series_number = 0xFFFF'FFFFu,
                       .wins = 0xFFFF'FFFFu,
                       .losses = 0xFFFF'FFFFu,
                       .units_lost = 0xFFFF'FFFFu - 500,
                       .series_since_report = 7};
    const auto no_report = [](auto...) { FAIL() << "no report is due"; };
    record_series(tally, true, no_report);
    EXPECT_EQ(tally.series_number, 0u);
    EXPECT_EQ(tally.wins, 0u);
    record_series(tally, false, no_report);
    EXPECT_EQ(tally.losses, 0u);
    EXPECT_EQ(tally.units_lost, 1023u - 501u);
}

TEST(SeriesSimulation, FirstThreeLinesWithSeedOne) {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    recorded_reports sink;
    play_series_one_by_one(tally, source, 30'001, sink);
    const std::vector<progress_line> expected{
        {10000, 9989, 12, -2287},
        {20000, 19978, 23, -3551},
        {30000, 29970, 31, -1743},
    };
    EXPECT_EQ(sink.reports, expected);
}

TEST(SeriesSimulation, FirstLineFollowsSeriesNumber10000) {
    random_source source;
    series_tally tally;
    recorded_reports sink;
    play_series_one_by_one(tally, source, 10'000, sink);
    EXPECT_TRUE(sink.reports.empty());
    play_series_one_by_one(tally, source, 1, sink);
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].series_number, 10000);
}

TEST(SeriesSimulation, EveryLineBalancesSeriesWinsLossesAndCapital) {
    random_source source;
    source.seed(initial_seed);
    series_tally tally;
    recorded_reports sink;
    play_series_one_by_one(tally, source, 10'000'001, sink);
    ASSERT_EQ(sink.reports.size(), 1000u);
    for (const auto& r : sink.reports) {
        const auto wins = static_cast<std::uint32_t>(r.wins);
        const auto losses = static_cast<std::uint32_t>(r.losses);
        EXPECT_EQ(wins + losses, static_cast<std::uint32_t>(r.series_number) + 1) << r;
        EXPECT_EQ(r.capital, static_cast<std::int32_t>(wins - 1023 * losses)) << r;
    }
}

TEST(SeriesSimulation, LinesKeepComingAcrossTheWrapOfTheSeriesNumber) {
    // The tally just after the line for series number 2147480000.
    random_source source;
    source.seed(987'654'321);
    series_tally tally{.series_number = 2'147'480'001u,
                       .wins = 2'147'479'001u,
                       .losses = 1'000u,
                       .units_lost = 1'000u * 1023u,
                       .series_since_report = 1};
    recorded_reports sink;
    play_series_one_by_one(tally, source, 20'000, sink);
    ASSERT_EQ(sink.reports.size(), 2u);
    EXPECT_EQ(sink.reports[0].series_number, -2'147'477'296);
    EXPECT_EQ(sink.reports[1].series_number, -2'147'467'296);
    EXPECT_LT(sink.reports[0].wins, 0) << "wins wraps past 2^31 too";
}

}  // namespace
}  // namespace martingale
