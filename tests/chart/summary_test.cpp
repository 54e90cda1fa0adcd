#include "tools/plot_capital/summary.h"

#include <gtest/gtest.h>

#include <string>

namespace plot_capital {
namespace {

// The fixture's 40 lines: 409 lost series after 400,001 series, capital -18,815.
const walk_point fixture_first{1, 10001, 12, -2287};
const walk_point fixture_last{40, 400001, 409, -18815};

TEST(Summary, FiguresOfTheFixture) {
    const summary s = summarize(40, fixture_first, fixture_last);
    EXPECT_EQ(s.series_played, 400001);
    EXPECT_NEAR(s.periods, 400001.0 / 1074791487, 1e-15);
    EXPECT_NEAR(s.losses_per_line, 10.224974, 1e-6);
    EXPECT_NEAR(s.losses_z, 0.930113, 1e-6);
    EXPECT_NEAR(s.sigma, 20228.7178, 1e-4);
    EXPECT_NEAR(s.capital_in_sigmas, -0.930113, 1e-6);
    EXPECT_NEAR(s.drift, -23.6046, 1e-4);
}

TEST(Summary, TextGivesTheFiguresInAlignedLines) {
    const std::string text = summary_text(summarize(40, fixture_first, fixture_last));
    EXPECT_EQ(
        text,
        "lines read       40 (lines 1 to 40 of the program's output)\n"
        "series covered   10000 to 400000 (series numbers of the first and last line; 400001 played since series 0)\n"
        "periods covered  0.000372166 (of 1074791487 series each)\n"
        "lost series      409: 10.22497 per 10000 against 10000/1024 = 9.76562, z = +0.93\n"
        "last capital     -18815: -0.93 sigma of a fair game (sigma = sqrt(1023 n) = 20229)\n"
        "drift line       -24 there: capital - drift line = -18791\n");
}

}  // namespace
}  // namespace plot_capital
