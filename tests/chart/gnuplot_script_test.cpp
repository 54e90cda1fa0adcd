#include "tools/plot_capital/gnuplot_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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
// would show none, so it gets five ticks spread evenly on the log scale instead.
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
        EXPECT_EQ(occurrences(commands, "set xtics 10001, "), c.powers_of_ten ? 0u : 1u) << c.last_x;
    }
}

}  // namespace
}  // namespace plot_capital
