#include "plot_capital/drawing/chart_script.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "plot_capital/drawing/axis_ticks.h"
#include "plot_capital/drawing/number_form.h"
#include "plot_capital/model/loss_statistics.h"
#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

namespace {

// The numbers the titles state, written from the constants they state: "10000", "10,000",
// "2^{−10}", "10000/1024 = 9.765625".
std::string interval() { return std::to_string(report_interval); }
std::string grouped_interval() { return grouped(static_cast<std::uint64_t>(report_interval)); }
std::string loss_chance() {
    return "2^{" + std::string(minus_sign(text_kind::enhanced)) +
           std::to_string(std::countr_zero(static_cast<unsigned>(lost_series_units + 1))) + "}";
}
std::string fair_rate() {
    return interval() + "/" + std::to_string(lost_series_units + 1) + " = " +
           formatted("%.10g", expected_losses_per_line);
}

constexpr double max_band_to_walk = 10;
constexpr double min_log_axis_ratio = 1.1;

// The shortest text that reads back as the same double.
void append_number(std::string& out, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// The points, x counted from `x_offset`.
void append_block(std::string& out, const char* name, const std::vector<chart_point>& points, double x_offset = 0) {
    out += "$";
    out += name;
    out += " << EOD\n";
    for (const chart_point& p : points) {
        append_number(out, p.x - x_offset);
        out += ' ';
        append_number(out, p.y);
        out += '\n';
    }
    out += "EOD\n";
}

void append_histogram(std::string& out, const std::vector<histogram_row>& rows) {
    out += "$histogram << EOD\n";
    for (const histogram_row& row : rows) {
        out += std::to_string(row.lost) + ' ' + std::to_string(row.seen) + ' ';
        append_number(out, row.expected);
        out += '\n';
    }
    out += "EOD\n";
}

// The lowest and highest y of `points`; false when there are none.
bool y_extent(const std::vector<chart_point>& points, double& lowest, double& highest) {
    if (points.empty()) {
        return false;
    }
    const auto by_y = [](const chart_point& a, const chart_point& b) { return a.y < b.y; };
    lowest = std::min_element(points.begin(), points.end(), by_y)->y;
    highest = std::max_element(points.begin(), points.end(), by_y)->y;
    return true;
}

// Where the drift line is, against the upper panel's range.
enum class drift_place { none, drawn, below, above };

// The upper panel's y range and what of the fair band and the drift line falls in it.
struct capital_panel_range {
    double low = 0;
    double high = 0;
    bool band_drawn = false;
    drift_place drift = drift_place::none;
};

// The walk sets the range, with a margin, and the key's room above. The fair band joins it
// when it is not so wide that it would flatten the walk (late windows, where the band is
// millions wide and the walk moves by thousands); otherwise it is clipped, and listed only
// while some of it is in view. The drift line is drawn where it crosses the range; far out
// it runs wholly above or below the walk, and the panel marks which way, with room at the
// bottom for the mark.
capital_panel_range capital_range(const chart& c) {
    capital_panel_range panel;
    double lowest = 0;
    double highest = 0;
    if (!y_extent(c.capital, lowest, highest)) {
        lowest = -1;
        highest = 1;
    }
    const double walk_height = std::max(highest - lowest, 10.0);
    double band_low = 0;
    double band_high = 0;
    const bool band = y_extent(c.fair_band, band_low, band_high);
    if (band && std::max(highest, band_high) - std::min(lowest, -band_high) <= max_band_to_walk * walk_height) {
        lowest = std::min(lowest, -band_high);
        highest = std::max(highest, band_high);
    }
    double drift_low = 0;
    double drift_high = 0;
    const bool drift = !c.capital.empty() && y_extent(c.drift, drift_low, drift_high);
    const double height = std::max(highest - lowest, 10.0);
    const bool drift_below = drift && drift_high < lowest - 0.05 * height;
    panel.low = lowest - (drift_below ? 0.2 : 0.05) * height;
    panel.high = highest + 0.35 * height;  // room for the key above the lines
    panel.band_drawn = band && ((band_high >= panel.low && band_low <= panel.high) ||
                                (-band_low >= panel.low && -band_high <= panel.high));
    if (drift) {
        panel.drift = drift_high < panel.low   ? drift_place::below
                      : drift_low > panel.high ? drift_place::above
                                               : drift_place::drawn;
    }
    return panel;
}

// An arrow at the upper panel's edge towards the drift line, off the panel, and how far it
// runs from the last capital.
std::string drift_mark(const chart& c, drift_place place) {
    const bool below = place == drift_place::below;
    const double distance = std::fabs(c.capital.back().y - c.drift.back().y);
    const std::string from = below ? "graph 0.13" : "graph 0.84";
    const std::string to = below ? "graph 0.01" : "graph 0.99";
    return "set arrow from graph 0.85, " + from + " to graph 0.85, " + to + " lc rgb \"#bf3f1f\" lw 1.5 front\n" +
           "set label \"drift line, " + rounded_number(distance, text_kind::enhanced) + (below ? " below" : " above") +
           " the last capital\" at graph 0.84, " + (below ? "graph 0.07" : "graph 0.92") +
           " right front tc rgb \"#bf3f1f\"\n";
}

// The histogram's y range, from 0 to above the highest bar or expected count, with the key's room.
std::string histogram_axis(const std::vector<histogram_row>& rows) {
    double top = 0;
    for (const histogram_row& row : rows) {
        top = std::max({top, static_cast<double>(row.seen), row.expected});
    }
    const double high = std::max(top, 1.0) * 1.4;
    const axis_ticks ticks = linear_ticks(0, high);
    return "set yrange [0:" + formatted("%.17g", high) + "]\n" + tics_command("y", ticks) + "set ylabel \"" +
           axis_title("intervals of " + grouped_interval() + " series", "", ticks) + "\"\n";
}

}  // namespace

namespace {

// The x axis of the panels against series played: one range, linear above, logarithmic below
// except for the narrowest windows.
struct series_axis {
    double first_x;
    double last_x;
    axis_ticks ticks;
    std::string title;
    // Over less than a tenth more series a logarithmic axis is straight to within a pixel or
    // so, and at late windows gnuplot's log10 cannot tell the points apart: the rate panel is
    // then drawn on the upper panel's linear axis.
    bool rate_log_axis;
    // Over a decade or more the log axis is labelled in powers of ten, its title with no scale.
    bool rate_powers_of_ten;

    double rate_offset() const { return rate_log_axis ? 0 : ticks.offset; }
    std::string range(double offset) const {
        return "set xrange [" + formatted("%.17g", first_x - offset) + ":" + formatted("%.17g", last_x - offset) +
               "]\n";
    }
};

series_axis series_axis_of(const chart& c) {
    const double last_x = c.last_x > c.first_x ? c.last_x : c.first_x + 1;
    const axis_ticks ticks = linear_ticks(c.first_x, last_x);
    return {c.first_x,
            last_x,
            ticks,
            axis_title("series played", "", ticks),
            last_x / c.first_x >= min_log_axis_ratio,
            last_x / c.first_x >= 10};
}

std::string data_blocks(const chart& c, const series_axis& axis) {
    std::string d;
    append_block(d, "capital", c.capital, axis.ticks.offset);
    append_block(d, "band", c.fair_band, axis.ticks.offset);
    append_block(d, "drift", c.drift, axis.ticks.offset);
    append_histogram(d, c.histogram);
    append_block(d, "rate", c.loss_rate, axis.rate_offset());
    append_block(d, "long_run", c.long_run_rate, axis.rate_offset());
    return d;
}

// Upper panel: the capital.
std::string capital_panel(const chart& c, const series_axis& axis) {
    const capital_panel_range panel = capital_range(c);
    const axis_ticks capital_ticks = linear_ticks(panel.low, panel.high);
    std::string s = "set origin 0,0.45\nset size 1,0.55\n";
    s += axis.range(axis.ticks.offset);
    s += "set yrange [" + formatted("%.17g", panel.low) + ":" + formatted("%.17g", panel.high) + "]\n";
    s += tics_command("x", axis.ticks) + tics_command("y", capital_ticks, capital_ticks.offset);
    s += "set title \"Capital of a doubling player\"\n"
         "set xlabel \"" +
         axis.title +
         "\"\n"
         "set ylabel \"" +
         axis_title("capital", "units", capital_ticks) + "\"\n";
    for (const double boundary : c.period_boundaries) {
        const std::string x = formatted("%.17g", boundary - axis.ticks.offset);
        s += "set arrow from " + x + ", graph 0 to " + x + ", graph 1 nohead lc rgb \"#7f7f7f\" dt 3\n";
    }
    if (panel.drift == drift_place::below || panel.drift == drift_place::above) {
        s += drift_mark(c, panel.drift);
    }
    s += "plot ";
    if (panel.band_drawn) {
        s += "$band using 1:2 with lines lc rgb \"#999999\" dt 2 title \"fair game: ±2·√(" +
             formatted("%g", series_variance) +
             "·n)\", \\\n"
             "     $band using 1:(-$2) with lines lc rgb \"#999999\" dt 2 notitle, \\\n     ";
    }
    s += "$capital using 1:2 with lines lc rgb \"#1f5fbf\" title \"capital\"";
    // Over many periods the capital runs along the drift line: the line is thin and dashed,
    // on top, so that both show.
    if (panel.drift == drift_place::drawn) {
        const std::uint64_t change =
            static_cast<std::uint64_t>(period_capital_change < 0 ? -period_capital_change : period_capital_change);
        s += ", \\\n     $drift using 1:2 with lines lc rgb \"#bf3f1f\" lw 1.5 dt (10,6) "
             "title \"drift of the generator's period: " +
             std::string(period_capital_change < 0 ? minus_sign(text_kind::enhanced) : "") + grouped(change) + " per " +
             grouped(static_cast<std::uint64_t>(period_series)) + " series\"";
    }
    return s + "\nunset arrow\nunset label\nset yrange [*:*]\nset xtics autofreq\n";
}

// Lower left: lost series between lines against the binomial law.
std::string histogram_panel(const chart& c) {
    return "set origin 0,0\nset size 0.42,0.45\n"
           "set xrange [-0.5:*]\n"
           "set format x \"%g\"\n"
           "set title \"Lost series in each " +
           grouped_interval() +
           "\"\n"
           "set xlabel \"lost series\"\n" +
           histogram_axis(c.histogram) +
           "set key top right\n"
           "set style fill solid 0.4 noborder\n"
           "set boxwidth 0.8\n"
           "plot $histogram using 1:2 with boxes lc rgb \"#1f5fbf\" title \"seen\", \\\n"
           "     $histogram using 1:3 with linespoints pt 7 ps 0.5 lc rgb \"#bf3f1f\" "
           "title \"fair game: Binomial(" +
           interval() + ", " + loss_chance() +
           ")\"\n"
           "set yrange [*:*]\nset ytics autofreq\nset format y \"% h\"\n"
           "set offsets 0, 0, graph 0.3, 0\n";  // room for the key above the lines
}

// Lower right: the running rate, in sigmas of the fair rate, on a log axis.
std::string rate_panel(const chart& c, const series_axis& axis) {
    std::string s = "set origin 0.42,0\nset size 0.58,0.45\n";
    // Less than a decade is never far enough from series 0 for the ticks to count from an
    // offset: the upper panel's ticks then serve the log axis too, where powers of ten would
    // leave it bare.
    if (!axis.rate_log_axis) {
        s += axis.range(axis.rate_offset()) + tics_command("x", axis.ticks);
    } else if (axis.rate_powers_of_ten) {
        s += "set logscale x\n" + axis.range(0) + "set format x \"10^{%T}\"\n";
    } else {
        s += "set logscale x\n" + axis.range(0) + tics_command("x", axis.ticks);
    }
    s += "set title \"Lost series per " + grouped_interval() + " since series 0, in σ = " + interval() +
         "·√(p(1−p)/n) from " + interval() + "/" + std::to_string(lost_series_units + 1) +
         "\"\n"
         "set xlabel \"" +
         (axis.rate_powers_of_ten ? std::string("series played") : axis.title) +
         "\"\n"
         "set ylabel \"(rate − " +
         formatted("%.10g", expected_losses_per_line) +
         ") / σ\"\n"
         "set key top left\n"
         "plot 2 with lines lc rgb \"#999999\" dt 2 title \"fair game: ±2σ\", \\\n"
         "     -2 with lines lc rgb \"#999999\" dt 2 notitle, \\\n"
         "     0 with lines lc rgb \"#999999\" title \"fair rate: " +
         fair_rate() + "\", \\\n";
    if (!c.long_run_rate.empty()) {
        s += "     $long_run using 1:2 with lines lc rgb \"#bf3f1f\" lw 2 title \"this generator's long run: " +
             formatted("%.5f", long_run_losses_per_line) + " per " + interval() + "\", \\\n";
    }
    return s + "     $rate using 1:2 with lines lc rgb \"#1f5fbf\" title \"running rate\"\n";
}

}  // namespace

gnuplot_script chart_script(const chart& c, chart_format format) {
    const series_axis axis = series_axis_of(c);
    gnuplot_script script;
    script.data = data_blocks(c, axis);
    std::string& s = script.commands;
    s = "load \"/dev/fd/";  // appended, not prepended: g++ 12 -m32 warns falsely on that (-Wrestrict)
    s += std::to_string(gnuplot_data_fd) + "\"\n";
    s += row_of(format).terminal_command();
    s += "set multiplot\n"
         "set grid\n"
         "set key top left\n";
    s += capital_panel(c, axis) + histogram_panel(c) + rate_panel(c, axis);
    s += "unset multiplot\n";
    return script;
}

}  // namespace plot_capital
