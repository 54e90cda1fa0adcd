// What a reader of the chart sees at a glance: keys where no data is, more than one label on
// every axis, and the lower panels drawing what reads at their size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plot_capital/drawing/chart_script.h"
#include "plot_capital/drawing/panel_places.h"
#include "plot_capital/model/capital_lines.h"
#include "plot_capital/model/loss_statistics.h"
#include "plot_capital/reading/walk_constants.h"
#include "script_data_block.h"

namespace plot_capital {
namespace {

// The script's commands for each panel, in the order drawn: capital, lower left, lower right.
std::vector<std::string> panels(const std::string& commands) {
    std::vector<std::string> found;
    for (auto at = commands.find("set origin"); at != std::string::npos;) {
        const auto next = commands.find("set origin", at + 1);
        found.push_back(commands.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return found;
}

std::string line_starting(const std::string& text, const std::string& start) {
    const auto at = text.find("\n" + start);
    return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

struct range {
    double low;
    double high;
};

range range_of(const std::string& panel, const char* axis) {
    const std::string line = line_starting(panel, std::string("set ") + axis + "range [");
    EXPECT_FALSE(line.empty()) << axis << " in " << panel;
    if (line.empty()) {
        return {0, 1};
    }
    return {std::stod(line.substr(12)), std::stod(line.substr(line.find(':') + 1))};
}

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// A chart of 2,000 points whose capital follows `shape` (of the share of the span, giving a
// share of 100,000 units) inside the fair band.
chart shaped_chart(const std::function<double(double)>& shape) {
    chart c;
    c.first_x = 10'001;
    c.last_x = 20'000'001;
    for (int i = 0; i < 2000; ++i) {
        const double share = i / 1999.0;
        const double x = c.first_x + share * (c.last_x - c.first_x);
        c.capital.push_back({x, 100'000 * shape(share)});
        c.fair_band.push_back({x, fair_band(x)});
        c.loss_rate.push_back({x, std::sin(share * 20)});
    }
    c.histogram = {{0, 3, 2.5}, {1, 7, 6.25}};
    return c;
}

// A walk of `lines` lines from line `first_line`, every `every`-th, the lost series off the
// period's rate by `deviation` of the line's index.
chart walk_chart(std::int64_t first_line, std::int64_t lines, std::int64_t every,
                 const std::function<std::int64_t(std::int64_t)>& deviation) {
    chart_builder builder{every};
    for (std::int64_t i = 0; i < lines; ++i) {
        const std::int64_t k = first_line + i * every;
        const std::int64_t series_played = 10000 * k + 1;
        const std::int64_t losses = period_rate_losses(series_played) + deviation(i);
        builder.add({k, series_played, losses, series_played - 1024 * losses});
    }
    return builder.finish();
}

std::int64_t wobble(std::int64_t i) { return i * 7 % 9 - 4; }

// The key of the capital panel stands in a corner that none of the capital's points takes:
// each case's walk leaves a different corner free, and one that takes every corner gets room
// above its lines for the key.
TEST(ChartAtAGlance, KeyStandsWhereNoDataIs) {
    const struct {
        const char* name;
        std::function<double(double)> shape;
        const char* key;
    } cases[] = {
        {"rising to the top right", [](double t) { return 50 * t; }, "set key inside vertical top left"},
        {"falling from the top left", [](double t) { return 50 * (1 - t); }, "set key inside vertical top right"},
        {"a valley from 0 and back", [](double t) { return -50 * std::sin(t * 3.14159); },
         "set key inside vertical bottom left"},
        {"across every corner", [](double t) { return t < 0.5 ? 50 * std::cos(t * 40) : -50 * std::cos(t * 40); },
         "set key inside vertical top left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const chart walk = shaped_chart(c.shape);
        const gnuplot_script script = chart_script(walk);
        const std::string capital = panels(script.commands).at(0);
        const std::string key = line_starting(capital, "set key ");
        EXPECT_EQ(key, c.key);
        const range x = range_of(capital, "x");
        const range y = range_of(capital, "y");
        // The key's corner, as small as a key of one short title can be with gnuplot's room.
        const std::size_t titles = occurrences(capital, " title \"");
        const double width = 0.12;
        const double height = static_cast<double>(titles) * 0.03 + 0.02;
        const bool left = key.ends_with("left");
        const bool top = key.find(" top ") != std::string::npos;
        for (const auto& row : data_block(script.data, "capital")) {
            const double across = (row[0] - x.low) / (x.high - x.low);
            const double up = (row[1] - y.low) / (y.high - y.low);
            const bool in_corner =
                (left ? across < width : across > 1 - width) && (top ? up > 1 - height : up < height);
            ASSERT_FALSE(in_corner) << row[0] << " " << row[1] << " in " << capital;
        }
    }
}

// Every axis whose ticks the chart sets has two labels or more, the rate panel's log axis
// too: over less than two decades it is labelled at 2 and 5 times the powers of ten.
TEST(ChartAtAGlance, EveryAxisHasMoreThanOneLabel) {
    const struct {
        const char* name;
        chart walk;
        const char* rate_labels;
    } cases[] = {
        {"46 lines", walk_chart(1, 46, 1, wobble), "\"2×10^{4}\" 20000, \"5×10^{4}\" 50000, \"10^{5}\" 100000"},
        {"20,000 lines", walk_chart(1, 20'000, 1, wobble), "\"10^{5}\" 100000, \"10^{6}\" 1000000"},
        {"a far window", walk_chart(219'000'000, 1000, 1, wobble), ""},
        {"every 100,000,000th line", walk_chart(1, 1000, 100'000'000, wobble), "\"10^{5}\" 100000"},
        {"lines 1 and 2", walk_chart(1, 2, 1, wobble), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string commands = chart_script(c.walk).commands;
        std::istringstream lines{commands};
        std::size_t axes = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("set xtics (") || line.starts_with("set ytics (")) {
                ++axes;
                EXPECT_GE(occurrences(line, "\" "), 2u) << line;
            }
        }
        EXPECT_GE(axes, 3u);
        EXPECT_NE(commands.find(c.rate_labels), std::string::npos) << panels(commands).at(2);
    }
}

// Lines 10^12 series apart: the capital less the drift line jumps across the bounds from
// one line to the next, so a line through it would be a block; the panel draws its
// distribution between the bounds instead, and says so. A residual that moves slowly stays
// a line.
TEST(ChartAtAGlance, FarStrideDrawsTheDistributionWhereTheLineWouldBeABlock) {
    const std::int64_t every = 100'000'000;
    const chart jumping = walk_chart(1, 4000, every, [](std::int64_t i) { return i * 7919 % 1200 - 850; });
    const gnuplot_script far = chart_script(jumping);
    const std::string lower_left = panels(far.commands).at(1);
    EXPECT_NE(lower_left.find("its distribution\""), std::string::npos) << lower_left;
    EXPECT_NE(lower_left.find("$residual_bins using 1:2 with boxes"), std::string::npos) << lower_left;
    EXPECT_EQ(lower_left.find("$residual using"), std::string::npos) << lower_left;
    double lines = 0;
    for (const auto& bin : data_block(far.data, "residual_bins")) {
        EXPECT_GE(bin[0], lowest_drift_residual);
        EXPECT_LE(bin[0], highest_drift_residual);
        lines += bin[1];
    }
    EXPECT_EQ(lines, 4000);
    // The bounds as verticals at their values.
    EXPECT_NE(lower_left.find("set arrow from -400384, 0 to -400384, "), std::string::npos) << lower_left;
    EXPECT_NE(lower_left.find("set arrow from 908288, 0 to 908288, "), std::string::npos) << lower_left;

    const chart slow = walk_chart(1, 4000, every, [](std::int64_t i) { return i * 1100 / 4000 - 850; });
    const std::string slow_panel = panels(chart_script(slow).commands).at(1);
    EXPECT_NE(slow_panel.find("$residual using 1:2 with lines"), std::string::npos) << slow_panel;
    EXPECT_EQ(slow_panel.find("distribution"), std::string::npos) << slow_panel;
}

// Far from series 0 the rate since series 0 cannot move within a window: the panel draws the
// window's own, the lost series since its first line in sigmas of their fair count, and
// says which. From series 0 it draws the running rate.
TEST(ChartAtAGlance, AWindowShowsItsOwnRate) {
    // Ten extra lost series on each line from the 500th on: the window's rate leaves the band.
    const auto late_losses = [](std::int64_t i) { return i < 500 ? std::int64_t{0} : 10 * (i - 499); };
    const chart window = walk_chart(219'000'000, 1000, 1, late_losses);
    const gnuplot_script script = chart_script(window);
    const std::string rate = panels(script.commands).at(2);
    EXPECT_NE(rate.find("in this window"), std::string::npos) << rate;
    EXPECT_NE(rate.find("$window_rate using 1:2"), std::string::npos) << rate;
    EXPECT_EQ(rate.find("$rate using"), std::string::npos) << rate;
    const auto rows = data_block(script.data, "window_rate");
    ASSERT_FALSE(rows.empty());
    // At the last line: 5,010 lost series over the window's 9,990,000 series more than the rate's.
    const double series = 999 * 10'000.0;
    const double extra = 10 * 500;
    const double at_rate =
        static_cast<double>(period_rate_losses(2'190'009'990'001) - period_rate_losses(2'190'000'000'001));
    EXPECT_NEAR(rows.back()[1], losses_z_score(at_rate + extra, series), 1e-6);
    EXPECT_GT(rows.back()[1], 10);
    const range y = range_of(rate, "y");
    EXPECT_GT(y.high, rows.back()[1]);  // the axis fits the data
    EXPECT_LT(y.low, -2);               // and the band

    const std::string from_zero = panels(chart_script(walk_chart(1, 1000, 1, wobble)).commands).at(2);
    EXPECT_NE(from_zero.find("since series 0"), std::string::npos) << from_zero;
    EXPECT_NE(from_zero.find("$rate using 1:2"), std::string::npos) << from_zero;
    EXPECT_EQ(from_zero.find("$window_rate using"), std::string::npos) << from_zero;
}

// A rate thousands of sigmas out would squeeze the ±2σ band into a line: it is drawn per
// 10,000 series against the band and both rates in those units, and the title says how far out.
TEST(ChartAtAGlance, ARateFarOutIsDrawnPerTenThousandSeries) {
    chart far = shaped_chart([](double t) { return t; });
    far.first_x = 10'001;
    far.last_x = 1e18;
    far.loss_rate = {{10'001, 0.7}, {1e12, 1.8}, {1e15, 60}, {1e18, 1845.3}};
    const gnuplot_script script = chart_script(far);
    const std::string rate = panels(script.commands).at(2);
    EXPECT_NE(rate.find("up to 1,845σ from 10000/1024, so drawn per 10,000"), std::string::npos) << rate;
    // The first line's rate, 0.7σ of 10,001 series, is off the axis fitted to the rest: left out.
    const auto rows = data_block(script.data, "rate");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], 1e12);
    const double sigma_far = 10'000 * std::sqrt(1 / 1024.0 * 1023 / 1024 / 1e18);
    EXPECT_NEAR(rows[2][1], 9.765625 + 1845.3 * sigma_far, 1e-12);
    EXPECT_NEAR(rows[0][1], 9.765625 + 1.8 * 10'000 * std::sqrt(1 / 1024.0 * 1023 / 1024 / 1e12), 1e-12);
    const auto high = data_block(script.data, "rate_band_high");
    ASSERT_FALSE(high.empty());
    EXPECT_NEAR(high.back()[1], 9.765625 + 2 * sigma_far, 1e-12);
    // The axis holds the rate from the first decade on, the fair rate and the long-run one.
    const range y = range_of(rate, "y");
    EXPECT_LT(y.low, 9.765625);
    EXPECT_GT(y.high, rows[2][1]);
    EXPECT_LT(y.high - y.low, 0.01) << rate;

    const std::string near = panels(chart_script(shaped_chart([](double t) { return t; })).commands).at(2);
    EXPECT_EQ(near.find("so drawn per"), std::string::npos) << near;
    EXPECT_NE(near.find("(rate − 9.765625) / σ"), std::string::npos) << near;
}

// The curves of a panel's plot command, one per curve, bar set or line.
std::vector<std::string> plotted_curves(const std::string& panel) {
    const auto at = panel.find("\nplot ");
    EXPECT_NE(at, std::string::npos) << panel;
    std::string command = panel.substr(at + 6, panel.find('\n', panel.find_first_not_of(" ", at + 6)) - at - 6);
    // The command goes on over lines that end in ", \".
    for (auto end = panel.find('\n', at + 1); end != std::string::npos && panel.compare(end - 3, 3, ", \\") == 0;
         end = panel.find('\n', end + 1)) {
        command = panel.substr(at + 6, panel.find('\n', end + 1) - at - 6);
    }
    std::vector<std::string> curves;
    for (std::size_t start = 0; start < command.size();) {
        const auto comma = command.find(", \\\n", start);
        const std::string curve = command.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        curves.push_back(curve.substr(curve.find_first_not_of(' ')));
        start = comma == std::string::npos ? command.size() : comma + 4;
    }
    return curves;
}

// What every chart shows its reader: the three panels side by side, none over another, so no
// key stands over another panel's; every curve named in its panel's key but for the mirror
// of one named (the band's lower edge, the -2σ line, the lower bound); and every mark's text
// inside the panel, at the last capital's place.
TEST(ChartAtAGlance, EveryMarkIsNamedAndEveryPanelHasItsOwnPlace) {
    const panel_place places[] = {capital_place, losses_place, rate_place};
    for (const panel_place& a : places) {
        EXPECT_GE(a.left, 0);
        EXPECT_GE(a.bottom, 0);
        EXPECT_LE(a.left + a.width, 1 + 1e-12);
        EXPECT_LE(a.bottom + a.height, 1 + 1e-12);
        for (const panel_place& b : places) {
            if (&a != &b) {
                const bool apart = a.left + a.width <= b.left + 1e-12 || b.left + b.width <= a.left + 1e-12 ||
                                   a.bottom + a.height <= b.bottom + 1e-12 || b.bottom + b.height <= a.bottom + 1e-12;
                EXPECT_TRUE(apart);
            }
        }
    }
    const struct {
        const char* name;
        chart walk;
    } cases[] = {
        {"46 lines", walk_chart(1, 46, 1, wobble)},
        {"a far window", walk_chart(219'000'000, 1000, 1, wobble)},
        {"every 100,000,000th line", walk_chart(1, 1000, 100'000'000, wobble)},
        {"many periods", walk_chart(1, 3000, 100'000, wobble)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string commands = chart_script(c.walk).commands;
        const std::vector<std::string> found = panels(commands);
        ASSERT_EQ(found.size(), 3u);
        for (const std::string& panel : found) {
            for (const std::string& curve : plotted_curves(panel)) {
                const bool mirror = curve.find("$band using 1:(-$2)") == 0 || curve.find("-2 with lines") == 0 ||
                                    curve.find("-400384 with lines") == 0 || curve.find("$rate_band_low") == 0;
                EXPECT_NE(curve.find(mirror ? " notitle" : " title \""), std::string::npos) << curve;
            }
            std::istringstream lines{panel};
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with("set label ")) {
                    const double row = std::stod(line.substr(line.find(", graph ") + 8));
                    EXPECT_GT(row, 0) << line;
                    EXPECT_LT(row, 1) << line;
                    const range x = range_of(panel, "x");
                    const double at = std::stod(line.substr(line.find(" at first ") + 10));
                    EXPECT_GE(at, x.low) << line;
                    EXPECT_LE(at, x.high) << line;
                }
            }
        }
    }
}

// A bankroll's level is a line across the capital panel, named in the key, with its ruin a
// point where it falls within the lines read (the axis then starts at series 0 for a ruin
// before the first line); a ruin beyond them is not drawn, and a level far below the walk is
// a mark at the edge.
TEST(ChartAtAGlance, ABankrollIsDrawnAcrossTheCapitalWithItsRuin) {
    chart walk = shaped_chart([](double t) { return t - 0.5; });
    bankroll_floor floor;
    floor.bankroll = 1000;
    floor.level = -1000;
    floor.place = ruin_place::in_input;
    floor.series_number = "644";
    floor.capital = -1403;
    floor.line = 1;
    floor.series_played = 645;
    walk.bankroll = floor;
    const gnuplot_script script = chart_script(walk);
    const std::string capital = panels(script.commands).at(0);
    EXPECT_NE(capital.find("-1000 with lines"), std::string::npos) << capital;
    EXPECT_NE(capital.find("title \"bankroll 1,000: ruined at −1,000\""), std::string::npos) << capital;
    EXPECT_NE(capital.find("$ruin using 1:2 with points"), std::string::npos) << capital;
    EXPECT_NE(capital.find("title \"ruin after series 644: capital −1,403\""), std::string::npos) << capital;
    EXPECT_EQ(data_block(script.data, "ruin"), (std::vector<std::vector<double>>{{645, -1403}}));
    EXPECT_EQ(range_of(capital, "x").low, 0);
    EXPECT_LT(range_of(capital, "y").low, -1403);

    walk.bankroll->rule = bankroll_rule::cover;
    walk.bankroll->bankroll = 2022;
    walk.bankroll->place = ruin_place::after_input;
    const gnuplot_script beyond = chart_script(walk);
    const std::string lasted = panels(beyond.commands).at(0);
    EXPECT_NE(lasted.find("title \"bankroll 2,022 covering each series: ruined at −1,000\""), std::string::npos)
        << lasted;
    EXPECT_EQ(lasted.find("$ruin"), std::string::npos) << lasted;
    EXPECT_EQ(beyond.data.find("$ruin"), std::string::npos);
    EXPECT_EQ(range_of(lasted, "x").low, walk.first_x);

    walk.bankroll->level = -1'000'000'000'000;
    const std::string far = panels(chart_script(walk).commands).at(0);
    EXPECT_EQ(far.find("-1000000000000 with lines"), std::string::npos) << far;
    EXPECT_NE(far.find("set label \"bankroll's floor, 1.000×10^{12} below the last capital\""), std::string::npos)
        << far;
    EXPECT_GT(range_of(far, "y").low, -1e9);
}

}  // namespace
}  // namespace plot_capital
