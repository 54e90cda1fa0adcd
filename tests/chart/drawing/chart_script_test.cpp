#include "plot_capital/drawing/chart_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {
namespace {

// The rows of the data block `$name` in `script`, each a list of numbers.
std::vector<std::vector<double>> data_block(const std::string& script, const std::string& name) {
    const std::string start = "$" + name + " << EOD\n";
    const auto begin = script.find(start);
    if (begin == std::string::npos) {
        ADD_FAILURE() << "no data block " << name;
        return {};
    }
    std::istringstream block{
        script.substr(begin + start.size(), script.find("EOD\n", begin + start.size()) - begin - start.size())};
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(block, line);) {
        std::istringstream fields{line};
        rows.emplace_back();
        for (double value; fields >> value;) {
            rows.back().push_back(value);
        }
    }
    return rows;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

chart small_chart() {
    chart c;
    c.first_x = 10001;
    c.last_x = 2149590001;
    c.capital = {{10001, -2287}, {2149590001, -126850}};
    c.fair_band = {{10001, 6397}, {2149590001, 2965724}};
    c.histogram = {{0, 3, 2.5}, {1, 7, 6.25}};
    c.loss_rate = {{10001, 0.5}, {2149590001, 0.25}};
    return c;
}

TEST(GnuplotScript, CarriesThePointsExactly) {
    chart c = small_chart();
    c.capital.push_back({2149590001, 0.1 + 0.2});
    const gnuplot_script both = chart_script(c);
    EXPECT_TRUE(std::string_view(both.commands).starts_with("load \"/dev/fd/3\"\n"));
    const std::string& script = both.data;
    EXPECT_EQ(data_block(script, "capital"),
              (std::vector<std::vector<double>>{{10001, -2287}, {2149590001, -126850}, {2149590001, 0.1 + 0.2}}));
    EXPECT_EQ(data_block(script, "band"), (std::vector<std::vector<double>>{{10001, 6397}, {2149590001, 2965724}}));
    EXPECT_EQ(data_block(script, "histogram"), (std::vector<std::vector<double>>{{0, 3, 2.5}, {1, 7, 6.25}}));
    EXPECT_EQ(data_block(script, "rate"), (std::vector<std::vector<double>>{{10001, 0.5}, {2149590001, 0.25}}));
    // The band is drawn on both sides; the x range is that of the data, for the columns to fit the pixels.
    const std::string& commands = both.commands;
    EXPECT_NE(commands.find("$band using 1:2 "), std::string::npos);
    EXPECT_NE(commands.find("$band using 1:(-$2) "), std::string::npos);
    EXPECT_EQ(occurrences(commands, "set xrange [10001:2149590001]"), 2u);
}

TEST(GnuplotScript, DrawsDriftAndPeriodsOnlyWhenTheChartHasThem) {
    const std::string short_run = chart_script(small_chart()).commands;
    EXPECT_EQ(occurrences(short_run, "$drift using"), 0u);
    EXPECT_EQ(occurrences(short_run, "$long_run using"), 0u);
    EXPECT_EQ(occurrences(short_run, "set arrow from"), 0u);

    chart c = small_chart();
    c.drift = {{10001, -0.59}, {2149590001, -126850}};
    c.long_run_rate = {{10001, 0.001}, {2149590001, 0.08}};
    c.period_boundaries = {1074791487, 2149582974};
    const std::string long_run = chart_script(c).commands;
    EXPECT_EQ(data_block(chart_script(c).data, "drift"),
              (std::vector<std::vector<double>>{{10001, -0.59}, {2149590001, -126850}}));
    EXPECT_EQ(occurrences(long_run, "$drift using"), 1u);
    EXPECT_EQ(occurrences(long_run, "$long_run using"), 1u);
    EXPECT_EQ(occurrences(long_run, "set arrow from 1074791487, graph 0 to 1074791487, graph 1"), 1u);
    EXPECT_EQ(occurrences(long_run, "set arrow from 2149582974, graph 0 to 2149582974, graph 1"), 1u);
}

// The rate panel's log axis is labelled in powers of ten from a decade on; a shorter span
// would show none, so it gets round ticks in the other axes' form instead.
TEST(GnuplotScript, LabelsTheRateAxisEvenWhenItSpansLessThanADecade) {
    const struct {
        double last_x;
        bool powers_of_ten;
    } cases[] = {{2149590001, true}, {100010, true}, {50001, false}};
    for (const auto& c : cases) {
        chart short_or_long = small_chart();
        short_or_long.last_x = c.last_x;
        const std::string commands = chart_script(short_or_long).commands;
        EXPECT_EQ(occurrences(commands, "set format x \"10^{%T}\""), c.powers_of_ten ? 1u : 0u) << c.last_x;
        // The upper panel's ticks, and the rate panel's own, from 20,000 to 50,000 in thousands.
        EXPECT_EQ(occurrences(commands, "set xtics (\""), c.powers_of_ten ? 1u : 2u) << c.last_x;
        EXPECT_EQ(occurrences(commands, "set xtics (\"20\" 20000, \"30\" 30000, "), c.powers_of_ten ? 0u : 2u)
            << c.last_x;
        EXPECT_EQ(occurrences(commands, "set xlabel \"series played\"\n"), c.powers_of_ten ? 1u : 0u) << c.last_x;
        EXPECT_EQ(occurrences(commands, "set xlabel \"series played (×10^{3})\"\n"), c.last_x == 2149590001 ? 0u
                                                                                     : c.powers_of_ten      ? 1u
                                                                                                            : 2u)
            << c.last_x;
    }
}

// The lines of `commands` that start with `start`, in order.
std::vector<std::string> lines_starting(const std::string& commands, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream lines{commands};
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(start)) {
            found.push_back(line);
        }
    }
    return found;
}

// The labels and positions of "set xtics ("label" position, ...)".
std::vector<std::pair<std::string, double>> tick_list(const std::string& command) {
    std::vector<std::pair<std::string, double>> ticks;
    for (auto at = command.find('"'); at != std::string::npos; at = command.find('"', at)) {
        const auto end = command.find('"', at + 1);
        ticks.emplace_back(command.substr(at + 1, end - at - 1), std::stod(command.substr(end + 1)));
        at = command.find(", \"", end);
        at = at == std::string::npos ? at : at + 2;
    }
    return ticks;
}

// A chart of `lines` lines of a walk from line `first_line`, losses at the period's rate
// with a wobble of a few series that never makes them fall, as the builder makes it.
chart window_chart(std::int64_t first_line, std::int64_t lines) {
    chart_builder builder;
    for (std::int64_t k = first_line; k < first_line + lines; ++k) {
        const std::int64_t series_played = 10000 * k + 1;
        const std::int64_t losses = period_rate_losses(series_played) + k * 7 % 9 - 4;
        builder.add({k, series_played, losses, series_played - 1024 * losses});
    }
    return builder.finish();
}

// The number a tick label says, with gnuplot's minus sign.
double label_value(const std::string& label) {
    const std::string_view minus = "−";
    return label.starts_with(minus) ? -std::stod(label.substr(minus.size())) : std::stod(label);
}

// The power of ten an axis title names once, "(×10^{6})" or "(×10^{6} units)"; 0 without one.
int title_exponent(const std::string& title) {
    const auto at = title.find("(×10^{");
    return at == std::string::npos ? 0 : std::stoi(title.substr(at + std::string("(×10^{").size()));
}

// At any window every label is distinct, short, and a number that times the power of ten its
// axis title names is its distance from the next; on the x axis it is the series played, or
// those less the offset the title names. The capital panel's y range holds the walk with a
// margin, and where the fair band would flatten the walk, clips the band.
TEST(GnuplotScript, LabelsAreDistinctAndTheWalkFillsItsPanelAtAnyWindow) {
    const struct {
        std::int64_t first_line;
        std::int64_t lines;
        const char* title;
        bool band_shown;
    } cases[] = {
        {1, 4, "series played (×10^{3})", true},
        {219'000'001, 2000, "series played − 2.19×10^{12} (×10^{6})", false},
        {99'999'999'999'995, 5, "series played − 999.99999999×10^{15} (×10^{6})", false},
        {1'074'791'488, 2, "series played − 10.74791488×10^{12} (×10^{3})", false},
    };
    for (const auto& c : cases) {
        const chart walk = window_chart(c.first_line, c.lines);
        const gnuplot_script script = chart_script(walk);
        EXPECT_EQ(lines_starting(script.commands, "set xlabel \"" + std::string(c.title) + "\"").size(), 2u)
            << c.first_line;
        const auto xtics = lines_starting(script.commands, "set xtics (");
        const auto ytics = lines_starting(script.commands, "set ytics (");
        const auto ylabel = lines_starting(script.commands, "set ylabel \"capital");
        ASSERT_FALSE(xtics.empty() || ytics.empty() || ylabel.empty()) << c.first_line;
        const double x_offset = walk.first_x - data_block(script.data, "capital").front()[0];
        const struct {
            std::string tics;
            int exponent;
        } axes[] = {{xtics[0], title_exponent(c.title)}, {ytics[0], title_exponent(ylabel[0])}};
        for (const auto& axis : axes) {
            const auto ticks = tick_list(axis.tics);
            EXPECT_GE(ticks.size(), 3u) << c.first_line << ": " << axis.tics;
            std::set<std::string> distinct;
            for (std::size_t i = 0; i < ticks.size(); ++i) {
                distinct.insert(ticks[i].first);
                const std::string& label = ticks[i].first;
                EXPECT_LE(label.size() - (label.starts_with("−") ? 2 : 0), 8u) << c.first_line << ": " << axis.tics;
                if (i != 0) {
                    EXPECT_NEAR(
                        (label_value(ticks[i].first) - label_value(ticks[i - 1].first)) * std::pow(10.0, axis.exponent),
                        ticks[i].second - ticks[i - 1].second, 1e-6 * (ticks[i].second - ticks[i - 1].second))
                        << c.first_line << ": " << axis.tics;
                }
            }
            EXPECT_EQ(distinct.size(), ticks.size()) << c.first_line << ": " << axis.tics;
        }
        for (const auto& [label, position] : tick_list(xtics[0])) {
            EXPECT_NEAR(label_value(label) * std::pow(10.0, axes[0].exponent), position, 1e-9 * position)
                << c.first_line << ": " << label;
            EXPECT_GE(position + x_offset, walk.first_x) << c.first_line << ": " << label;
            EXPECT_LE(position + x_offset, walk.last_x) << c.first_line << ": " << label;
        }

        const auto yrange = lines_starting(script.commands, "set yrange [");
        ASSERT_FALSE(yrange.empty()) << c.first_line;
        const double low = std::stod(yrange[0].substr(12));
        const double high = std::stod(yrange[0].substr(yrange[0].find(':') + 1));
        for (const auto& [label, position] : tick_list(ytics[0])) {
            EXPECT_GE(position, low) << c.first_line << ": " << label;
            EXPECT_LE(position, high) << c.first_line << ": " << label;
        }
        const auto by_y = [](const chart_point& a, const chart_point& b) { return a.y < b.y; };
        const double lowest = std::min_element(walk.capital.begin(), walk.capital.end(), by_y)->y;
        const double highest = std::max_element(walk.capital.begin(), walk.capital.end(), by_y)->y;
        EXPECT_LT(low, lowest) << c.first_line;
        EXPECT_GT(high, highest) << c.first_line;
        const double band = walk.fair_band.back().y;
        EXPECT_EQ(low <= -band && high >= band, c.band_shown) << c.first_line << ": " << yrange[0];
        if (!c.band_shown) {  // the walk fills most of the panel
            EXPECT_LT(high - low, 2 * std::max(highest - lowest, 10.0)) << c.first_line << ": " << yrange[0];
        }
    }
}

// A chart of a walk far out whose capital runs `distance` from the drift line (negative: the
// line is below), the fair band millions away.
chart far_window(double distance) {
    chart c;
    c.first_x = 2'190'000'010'001;
    c.last_x = 2'190'009'990'001;
    c.capital = {{c.first_x, -128'500'000}, {2'190'005'000'001, -128'450'000}, {c.last_x, -128'540'000}};
    c.fair_band = {{c.first_x, 93'600'000}, {c.last_x, 93'600'200}};
    c.drift = {{c.first_x, -128'540'000 + distance}, {c.last_x, -128'540'000 + distance - 600}};
    c.histogram = {{0, 3, 2.5}, {1, 7, 6.25}};
    c.loss_rate = {{c.first_x, 2.7}, {c.last_x, 2.72}};
    c.long_run_rate = {{c.first_x, 2.7}, {c.last_x, 2.71}};
    return c;
}

// The key lists what the upper panel draws: the fair band only when some of it is in view,
// the drift line only when it crosses the panel; a drift line off the panel is an arrow at
// the edge it lies beyond, with how far it is from the last capital.
TEST(GnuplotScript, ListsOnlyWhatIsDrawnAndMarksADriftLineOffThePanel) {
    const struct {
        const char* name;
        chart walk;
        bool band;
        bool drift;
        std::string mark;
    } cases[] = {
        {"near series 0", small_chart(), true, false, ""},
        {"drift along the walk", far_window(20'000), false, true, ""},
        {"drift below", far_window(-694'800), false, false, "drift line, 695.4×10^{3} below the last capital"},
        {"drift above", far_window(900'000), false, false, "drift line, 899.4×10^{3} above the last capital"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string commands = chart_script(c.walk).commands;
        const std::string upper = commands.substr(0, commands.find("set title \"Lost series in each"));
        EXPECT_EQ(occurrences(upper, "title \"fair game: ±2·√(1023·n)\""), c.band ? 1u : 0u);
        EXPECT_EQ(occurrences(upper, "$band using"), c.band ? 2u : 0u);
        EXPECT_EQ(occurrences(upper, "$drift using"), c.drift ? 1u : 0u);
        EXPECT_EQ(occurrences(upper, "title \"capital\""), 1u);
        const auto labels = lines_starting(upper, "set label ");
        const auto arrows = lines_starting(upper, "set arrow from graph");
        if (c.mark.empty()) {
            EXPECT_TRUE(labels.empty() && arrows.empty()) << upper;
            continue;
        }
        ASSERT_EQ(labels.size(), 1u);
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_NE(labels[0].find("\"" + c.mark + "\""), std::string::npos) << labels[0];
        // The arrow points at the edge the line lies beyond: its head is at the bottom or the top.
        const bool below = c.mark.find("below") != std::string::npos;
        EXPECT_NE(arrows[0].find(below ? "to graph 0.85, graph 0.01" : "to graph 0.85, graph 0.99"), std::string::npos)
            << arrows[0];
    }
}

// The running rate is on a log axis; only windows under a tenth wide, where a log axis is
// straight and gnuplot's log10 runs out of digits, get the linear one with the upper panel's ticks.
TEST(GnuplotScript, RateAxisIsLogarithmicButForTheNarrowestWindows) {
    const std::string wide = chart_script(small_chart()).commands;
    EXPECT_EQ(occurrences(wide, "\nset logscale x\n"), 1u);
    EXPECT_LT(wide.find("set title \"Lost series in each"), wide.find("set logscale x"));
    const std::string narrow = chart_script(window_chart(219'000'001, 2000)).commands;
    EXPECT_EQ(occurrences(narrow, "set logscale x"), 0u);
    EXPECT_EQ(lines_starting(narrow, "set xtics (").size(), 2u);
}

}  // namespace
}  // namespace plot_capital
