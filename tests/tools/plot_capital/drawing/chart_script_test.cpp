#include "plot_capital/drawing/chart_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "plot_capital/drawing/chart_palette.h"
#include "plot_capital/drawing/panel_places.h"
#include "plot_capital/reading/walk_constants.h"
#include "script_data_block.h"

namespace plot_capital {
namespace {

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

// A sample of every K-th line says so in the capital's title; its histogram counts the lost
// series per K * 10,000 against that binomial, its axis from the first row; over long strides
// the lower left panel draws the capital less the drift line within this generator's bounds.
TEST(GnuplotScript, PanelsSayWhatIsTrueOfAStrideSample) {
    const struct {
        std::int64_t every;
        std::int64_t first_row;
        std::vector<std::string> parts;
    } counted_cases[] = {
        {1,
         0,
         {"set title \"Capital of a doubling player\"\n", "set title \"Lost series in each 10,000\"",
          "intervals of 10,000 series", "Binomial(10000, 2^{−10})", "set xrange [-0.5:"}},
        {7,
         34,
         {"set title \"Capital of a doubling player, every 7th line\"", "set title \"Lost series in each 70,000\"",
          "intervals of 70,000 series", "Binomial(70000, 2^{−10})", "set xrange [33.5:"}},
    };
    for (const auto& c : counted_cases) {
        SCOPED_TRACE(c.every);
        chart counted = small_chart();
        counted.every = c.every;
        counted.histogram = {{c.first_row, 3, 2.5}, {c.first_row + 1, 7, 6.25}};
        const std::string commands = chart_script(counted).commands;
        for (const std::string& part : c.parts) {
            EXPECT_EQ(occurrences(commands, part), 1u) << part;
        }
        EXPECT_EQ(occurrences(commands, "$residual using"), 0u);
    }

    chart followed = small_chart();
    followed.every = 100'000'000;
    followed.histogram.clear();
    followed.drift_residual = {{10001, -2286}, {2149590001, 111}};
    const gnuplot_script far = chart_script(followed);
    EXPECT_EQ(occurrences(far.commands, "Capital of a doubling player, every 100,000,000th line"), 1u);
    EXPECT_EQ(occurrences(far.commands, "Lost series in each"), 0u);
    EXPECT_EQ(occurrences(far.commands, "$histogram using"), 0u);
    EXPECT_EQ(occurrences(far.commands, "set title \"Capital − drift line, lines 1,000,000,000,000 series apart\""),
              1u);
    EXPECT_EQ(occurrences(far.commands, "$residual using 1:2"), 1u);
    EXPECT_EQ(occurrences(far.commands, "908288 with lines"), 1u);
    EXPECT_EQ(occurrences(far.commands, "-400384 with lines"), 1u);
    EXPECT_EQ(data_block(far.data, "residual"), (std::vector<std::vector<double>>{{10001, -2286}, {2149590001, 111}}));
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
        {219'000'001, 2000, "series played (×10^{6}), from 2.19 × 10^{12}", false},
        {99'999'999'999'995, 5, "series played (×10^{6}), from 999.99999999 × 10^{15}", false},
        {1'074'791'488, 2, "series played (×10^{3}), from 10.74791488 × 10^{12}", false},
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

// A far window whose walk keeps near 0, between the fair band's edges far beyond it.
chart far_window_near_zero() {
    chart c = far_window(0);
    c.capital = {{c.first_x, 10'000}, {2'190'005'000'001, -40'000}, {c.last_x, 20'000}};
    c.drift.clear();
    return c;
}

// The number after `key` in `line`: "first 9.93e+06" read from "... at first 9.93e+06, ...".
double number_after(const std::string& line, const std::string& key) {
    const auto at = line.find(key);
    return at == std::string::npos ? std::nan("") : std::stod(line.substr(at + key.size()));
}

// The key lists what the upper panel draws: the fair band only when some of it is in view,
// the drift line only when it crosses the panel. A line off the panel is a mark at the last
// capital: an arrow towards the edge it lies beyond, with how far it is from the last capital.
// The band's mark on the drift line's side is a row further in, under the drift line's arrow.
TEST(GnuplotScript, ListsOnlyWhatIsDrawnAndMarksWhatIsOffThePanelAtTheLastCapital) {
    struct mark {
        std::string text;
        bool below;
        bool arrow;
        bool second_row;
    };
    const std::string band = "fair game's band ±2·√(1023·n)";
    const mark band_above{band + ", 34.94×10^{6} above the last capital", false, true, false};
    const struct {
        const char* name;
        chart walk;
        bool band;
        bool drift;
        std::vector<mark> marks;
    } cases[] = {
        {"near series 0", small_chart(), true, false, {}},
        {"drift along the walk", far_window(20'000), false, true, {band_above}},
        {"drift below",
         far_window(-694'800),
         false,
         false,
         {{"drift line, 695.4×10^{3} below the last capital", true, true, false}, band_above}},
        {"drift above, on the band's side",
         far_window(900'000),
         false,
         false,
         {{"drift line, 899.4×10^{3} above the last capital", false, true, false},
          {band + ", 34.94×10^{6} above the last capital", false, false, true}}},
        {"between the band's edges",
         far_window_near_zero(),
         false,
         false,
         {{band + " = ±93.60×10^{6} there, beyond both edges", false, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const gnuplot_script script = chart_script(c.walk);
        const std::string& commands = script.commands;
        const std::string upper = commands.substr(0, commands.find("set title \"Lost series in each"));
        EXPECT_EQ(occurrences(upper, "title \"fair game: ±2·√(1023·n)\""), c.band ? 1u : 0u);
        EXPECT_EQ(occurrences(upper, "$band using"), c.band ? 2u : 0u);
        EXPECT_EQ(occurrences(upper, "$drift using"), c.drift ? 1u : 0u);
        EXPECT_EQ(occurrences(upper, "title \"capital\""), 1u);
        const auto labels = lines_starting(upper, "set label ");
        const auto arrows = lines_starting(upper, "set arrow from first");
        ASSERT_EQ(labels.size(), c.marks.size()) << upper;
        std::size_t arrow_count = 0;
        for (const mark& m : c.marks) {
            arrow_count += m.arrow ? 1 : 0;
        }
        ASSERT_EQ(arrows.size(), arrow_count) << upper;
        // Every mark stands at the last capital, just inside the frame.
        const double last = data_block(script.data, "capital").back()[0];
        const double span = c.walk.last_x - c.walk.first_x;
        for (const std::string& line : labels) {
            EXPECT_NEAR(number_after(line, "at first "), last - edge_marks.before_last_capital * span, 0.001 * span)
                << line;
        }
        std::size_t arrow = 0;
        for (std::size_t i = 0; i < c.marks.size(); ++i) {
            const mark& m = c.marks[i];
            EXPECT_NE(labels[i].find("\"" + m.text + "\""), std::string::npos) << labels[i];
            const double row = m.second_row ? edge_marks.second_row : edge_marks.first_row;
            EXPECT_NEAR(number_after(labels[i], ", graph "), m.below ? row : 1 - row, 1e-9) << labels[i];
            if (m.arrow) {
                // Its head at the edge the line lies beyond.
                const std::string& line = arrows[arrow++];
                EXPECT_NEAR(number_after(line, "from first "), last - edge_marks.before_last_capital * span,
                            0.001 * span)
                    << line;
                EXPECT_NEAR(number_after(line.substr(line.find(" to ")), ", graph "),
                            m.below ? edge_marks.arrow_head : 1 - edge_marks.arrow_head, 1e-9)
                    << line;
            }
        }
    }
}

// Over many periods the walk follows the drift line down, far below 0: the band's lower edge
// is in view, its upper edge does not stretch the axis to where nothing is; the capital is a
// broad stroke and the drift line a thin one on it. Period boundaries are named in the key,
// in a style of their own, not the grid's.
TEST(GnuplotScript, ALongRunKeepsItsAxisToTheWalkAndTellsItsLinesApart) {
    chart c;
    c.first_x = 10001;
    c.last_x = 3e12;
    c.capital = {{c.first_x, 0}, {1e11, 849'729}, {c.last_x, -177'421'327}};
    c.fair_band = {{c.first_x, 6397}, {c.last_x, 110'790'000}};
    c.drift = {{c.first_x, 0}, {c.last_x, -177'000'000}};
    c.period_boundaries = {1074791487, 2149582974};
    c.histogram = {{0, 3, 2.5}, {1, 7, 6.25}};
    c.loss_rate = {{c.first_x, 0.5}, {c.last_x, 3.2}};
    c.long_run_rate = {{c.first_x, 0}, {c.last_x, 3.2}};
    const std::string commands = chart_script(c).commands;
    const auto yrange = lines_starting(commands, "set yrange [");
    ASSERT_FALSE(yrange.empty());
    const double low = std::stod(yrange[0].substr(12));
    const double high = std::stod(yrange[0].substr(yrange[0].find(':') + 1));
    EXPECT_LT(low, -177'421'327);
    EXPECT_LT(high, 0.7 * 110'790'000) << yrange[0];  // room for the key, not the upper edge
    EXPECT_GT(high, 849'729);
    const auto capital = lines_starting(commands, "     $capital using");
    const auto drift = lines_starting(commands, "     $drift using");
    ASSERT_EQ(capital.size(), 1u);
    ASSERT_EQ(drift.size(), 1u);
    EXPECT_GT(number_after(capital[0], " lw "), 2 * number_after(drift[0], " lw ")) << capital[0] << drift[0];
    EXPECT_NE(capital[0].substr(capital[0].find("lc rgb ")).substr(0, 16),
              drift[0].substr(drift[0].find("lc rgb ")).substr(0, 16));
    EXPECT_NE(drift[0].find(" dt ("), std::string::npos) << drift[0];
    // The boundaries: one style, not the grid's, and one key entry in that style.
    const auto boundaries = lines_starting(commands, "set arrow from 1074791487, graph 0 to 1074791487, graph 1");
    ASSERT_EQ(boundaries.size(), 1u);
    const std::string style = boundaries[0].substr(boundaries[0].find("nohead ") + 7);
    EXPECT_EQ(style.find(palette::grid_bitmap), std::string::npos) << style;
    EXPECT_EQ(occurrences(commands,
                          "keyentry with lines " + style + " title \"period boundaries: every 1,074,791,487 series\""),
              1u)
        << commands;
    EXPECT_EQ(occurrences(commands, "keyentry"), 1u);
    EXPECT_EQ(occurrences(chart_script(small_chart()).commands, "keyentry"), 0u);
}

// The rate panel: a key that says what each curve is, the ±2σ lines inside the frame, and
// gnuplot's own tick labels with the minus sign the other axes' labels have.
TEST(GnuplotScript, RatePanelNamesItsCurvesAndKeepsItsLinesOffTheFrame) {
    const std::string commands = chart_script(far_window(0)).commands;
    const std::string rate = commands.substr(commands.find("set title \"Lost series per "));
    EXPECT_NE(rate.find("title \"long run of this generator: 9.76620, in σ\""), std::string::npos) << rate;
    // The ±2σ lines inside the range, off its edges.
    const auto yrange = lines_starting(rate, "set yrange [");
    ASSERT_FALSE(yrange.empty());
    EXPECT_LT(std::stod(yrange[0].substr(12)), -2) << yrange[0];
    EXPECT_GT(std::stod(yrange[0].substr(yrange[0].find(':') + 1)), 2) << yrange[0];
    EXPECT_LT(commands.find("set minussign\n"), commands.find("set multiplot\n"));
    EXPECT_LT(commands.find("set encoding utf8\n"), commands.find("set multiplot\n"));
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
