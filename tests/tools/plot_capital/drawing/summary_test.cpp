#include "plot_capital/drawing/summary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "plot_capital/drawing/summary_extremes.h"

namespace plot_capital {
namespace {

// The fixture's 40 lines: 409 lost series after 400,001 series, capital -18,815.
const walk_point fixture_first{1, 10001, 12, -2287};
const walk_point fixture_last{40, 400001, 409, -18815};

TEST(Summary, FiguresOfTheFixture) {
    const summary s = summarize(40, fixture_first, fixture_last);
    EXPECT_EQ(s.series_played, 400001);
    EXPECT_EQ(s.window_series, 390000);
    EXPECT_NEAR(s.periods, 400001.0 / 1074791487, 1e-15);
    EXPECT_NEAR(s.window_periods, 390000.0 / 1074791487, 1e-15);
    EXPECT_NEAR(s.losses_per_line, 10.224974, 1e-6);
    EXPECT_NEAR(s.losses_z, 0.930113, 1e-6);
    EXPECT_NEAR(s.sigma, 20228.7178, 1e-4);
    EXPECT_NEAR(s.capital_in_sigmas, -0.930113, 1e-6);
    EXPECT_NEAR(s.drift, -23.6046, 1e-4);
}

// Places in the program's output bare, counts and amounts exact in groups of three, what is
// worked out from them rounded; the periods both since series 0 and across the window.
TEST(Summary, RowsGiveTheFiguresInAlignedLines) {
    EXPECT_EQ(rows_text(summary_rows(summarize(40, fixture_first, fixture_last))),
              "lines read       40 (lines 1 to 40 of the program's output)\n"
              "series covered   10000 to 400000 (series numbers of the first and last line): 390,000 in the "
              "window, 400,001 played since series 0\n"
              "periods covered  362.9×10^-6 in the window, 372.2×10^-6 since series 0 (of 1,074,791,487 series "
              "each)\n"
              "lost series      409: 10.22497 per 10000 against 10000/1024 = 9.76562, z = +0.93\n"
              "last capital     -18,815: -0.93 sigma of a fair game (sigma = sqrt(1023 n) = 20.23×10^3)\n"
              "drift line       -24 there: capital - drift line = -18.79×10^3\n");
}

// 1,000 lines 219 million lines on: the window covers a hundredth of a period, 2,037 since series 0.
TEST(Summary, RowsOfAFarWindowNameBothSpans) {
    const walk_point first{219'000'000, 2'190'000'000'001, 2'138'798'081,
                           2'190'000'000'001 - 1024 * std::int64_t{2'138'798'081}};
    const walk_point last{219'000'999, 2'190'009'990'001, 2'138'807'837,
                          2'190'009'990'001 - 1024 * std::int64_t{2'138'807'837}};
    const std::string text = rows_text(summary_rows(summarize(1000, first, last)));
    EXPECT_NE(text.find("lines read       1000 (lines 219000000 to 219000999 of the program's output)\n"
                        "series covered   2190000000000 to 2190009990000 (series numbers of the first and last "
                        "line): 9,990,000 in the window, 2,190,009,990,001 played since series 0\n"
                        "periods covered  0.009295 in the window, 2038 since series 0 (of "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("lost series      2,138,807,837: "), std::string::npos) << text;
}

// The stride's row goes after the lines read, its ordinal in English; every line has none.
TEST(Summary, NamesTheStrideAfterTheLinesRead) {
    EXPECT_EQ(summary_rows(summarize(40, fixture_first, fixture_last, 1)).size(), 6u);
    const struct {
        std::int64_t every;
        std::string value;
    } cases[] = {
        {2, "every 2nd line of the program's output: 20000 series apart"},
        {3, "every 3rd line of the program's output: 30000 series apart"},
        {4, "every 4th line of the program's output: 40000 series apart"},
        {11, "every 11th line of the program's output: 110000 series apart"},
        {12, "every 12th line of the program's output: 120000 series apart"},
        {13, "every 13th line of the program's output: 130000 series apart"},
        {21, "every 21st line of the program's output: 210000 series apart"},
        {112, "every 112th line of the program's output: 1120000 series apart"},
        {1'074'791'487, "every 1074791487th line of the program's output: 10747914870000 series apart"},
        {100'000'000'000'000, "every 100000000000000th line of the program's output: 1000000000000000000 series apart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.every);
        const auto rows = summary_rows(summarize(40, fixture_first, fixture_last, c.every));
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[0].label, "lines read");
        EXPECT_EQ(rows[1], (summary_row{"stride", c.value}));
        EXPECT_EQ(rows[2].label, "series covered");
    }
}

// Each amount exact, with the line it is found at; a walk that never falls says so.
TEST(Summary, ExtremesRowsGiveEachAmountExactWithItsLines) {
    capital_extremes extremes;
    for (const walk_point& point :
         {walk_point{219'000'000, 0, 0, -2'130'000'123'456}, walk_point{219'000'001, 0, 0, -2'130'000'000'000},
          walk_point{219'000'002, 0, 0, -2'130'000'200'000}}) {
        extremes.add(point);
    }
    EXPECT_EQ(rows_text(extremes_rows(extremes)),
              "lowest capital   -2,130,000,200,000 at line 219000002\n"
              "highest capital  -2,130,000,000,000 at line 219000001\n"
              "largest drawdown 200,000, from -2,130,000,000,000 at line 219000001 to -2,130,000,200,000 at line "
              "219000002\n");
    capital_extremes rising;
    rising.add({1, 10001, 12, -2287});
    rising.add({2, 20001, 12, 7713});
    EXPECT_EQ(rows_text(extremes_rows(rising)),
              "lowest capital   -2,287 at line 1\n"
              "highest capital  7,713 at line 2\n"
              "largest drawdown 0: the capital never fell below an earlier high\n");
}

// Every value starts one past the longest label, and never before column 17.
TEST(Summary, RowsAlignTheirValues) {
    EXPECT_EQ(rows_text({{"a", "1"}, {"bb", "2"}}),
              std::string("a") + std::string(16, ' ') + "1\nbb" + std::string(15, ' ') + "2\n");
    EXPECT_EQ(rows_text({{"a", "1"}, {"bankroll lasted until", "2"}}),
              "a                     1\nbankroll lasted until 2\n");
}

}  // namespace
}  // namespace plot_capital
