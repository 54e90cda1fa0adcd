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
// Unlike the grid's grey dots, and named in the key.
const std::string period_boundary_style = "lc rgb \"#2f8f2f\" lw 1.2 dt (6,4)";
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

// Where the drift line is, against the upper panel's range; and the fair band, when it is off
// the panel (`around`: the walk between its edges, both beyond the panel's).
enum class drift_place { none, drawn, below, above };
enum class band_place { none, drawn, below, above, around };

// The upper panel's y range and what of the fair band and the drift line falls in it.
struct capital_panel_range {
    double low = 0;
    double high = 0;
    bool band_drawn = false;
    band_place band = band_place::none;
    drift_place drift = drift_place::none;
};

// Where the band stands against the walk when it is not in view: by its edges at the last capital.
band_place band_off_the_panel(const chart& c) {
    const double edge = c.fair_band.back().y;
    const double last = c.capital.back().y;
    return last < -edge ? band_place::above : last > edge ? band_place::below : band_place::around;
}

// Whether the walk reaches far enough beyond 0 on a side for the band's edge there to matter:
// a walk that stays below 0 (as over many periods, where it follows the drift down) has no
// use for the upper edge, which would only stretch the axis to where nothing is.
bool walk_reaches_side(double extreme, double walk_height) { return std::fabs(extreme) > 0.05 * walk_height; }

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
        const bool above_zero = highest > 0 && walk_reaches_side(highest, walk_height);
        const bool below_zero = lowest < 0 && walk_reaches_side(lowest, walk_height);
        if (below_zero || !above_zero) {
            lowest = std::min(lowest, -band_high);
        }
        if (above_zero || !below_zero) {
            highest = std::max(highest, band_high);
        }
    }
    double drift_low = 0;
    double drift_high = 0;
    const bool drift = !c.capital.empty() && y_extent(c.drift, drift_low, drift_high);
    const double height = std::max(highest - lowest, 10.0);
    const bool drift_below = drift && drift_high < lowest - 0.05 * height;
    const bool band_below =
        band && !c.capital.empty() && band_off_the_panel(c) == band_place::below && band_high < lowest - 0.05 * height;
    panel.low = lowest - (drift_below || band_below ? 0.2 : 0.05) * height;
    panel.high = highest + 0.35 * height;  // room for the key above the lines
    panel.band_drawn = band && ((band_high >= panel.low && band_low <= panel.high) ||
                                (-band_low >= panel.low && -band_high <= panel.high));
    if (band) {
        panel.band = panel.band_drawn || c.capital.empty() ? band_place::drawn : band_off_the_panel(c);
    }
    if (drift) {
        panel.drift = drift_high < panel.low   ? drift_place::below
                      : drift_low > panel.high ? drift_place::above
                                               : drift_place::drawn;
    }
    return panel;
}

// A mark at the upper panel's edge for a line off the panel, standing at the last capital
// (just inside the frame, which the last capital is on): an arrow towards the edge the line
// lies beyond, when `arrow`, and `text` beside it, one row in from the edge or, with
// `second_row`, two.
std::string edge_mark(const chart& c, double x_offset, bool below, bool arrow, bool second_row, const std::string& text,
                      const char* colour) {
    const double x = c.capital.back().x - x_offset - 0.006 * (c.last_x - c.first_x);
    const std::string at = formatted("%.17g", x);
    std::string s;
    if (arrow) {
        s += "set arrow from first " + at + ", " + (below ? "graph 0.13" : "graph 0.87") + " to first " + at + ", " +
             (below ? "graph 0.01" : "graph 0.99") + " lc rgb \"" + colour + "\" lw 1.5 front\n";
    }
    const double row = second_row ? 0.15 : 0.07;
    return s + "set label \"" + text + "\" at first " + at + ", graph " + formatted("%.2f", below ? row : 1 - row) +
           " right offset -1,0 front tc rgb \"" + colour + "\"\n";
}

// An arrow at the upper panel's edge towards the drift line, off the panel, and how far it
// runs from the last capital.
std::string drift_mark(const chart& c, double x_offset, drift_place place) {
    const bool below = place == drift_place::below;
    const double distance = std::fabs(c.capital.back().y - c.drift.back().y);
    return edge_mark(c, x_offset, below, true, false,
                     "drift line, " + rounded_number(distance, text_kind::enhanced) + (below ? " below" : " above") +
                         " the last capital",
                     "#bf3f1f");
}

// The fair band, off the panel, said as the drift line's mark says it: which way and how far
// from the last capital its nearer edge is; or, with the walk between edges beyond both of
// the panel's, how far out they are. On the drift line's side, its text goes a row further
// in, under the drift line's arrow.
std::string band_mark(const chart& c, double x_offset, band_place place, drift_place drift) {
    const std::string band = "fair game's band ±2·√(" + formatted("%g", series_variance) + "·n)";
    const double edge = c.fair_band.back().y;
    if (place == band_place::around) {
        return edge_mark(c, x_offset, false, false, drift == drift_place::above,
                         band + " = ±" + rounded_number(edge, text_kind::enhanced) + " there, beyond both edges",
                         "#666666");
    }
    const bool below = place == band_place::below;
    const double distance = std::fabs(std::fabs(c.capital.back().y) - edge);
    const bool drift_same_side = below ? drift == drift_place::below : drift == drift_place::above;
    return edge_mark(c, x_offset, below, !drift_same_side, drift_same_side,
                     band + ", " + rounded_number(distance, text_kind::enhanced) + (below ? " below" : " above") +
                         " the last capital",
                     "#666666");
}

// The series between the lines of the chart's sample: "10000" and "10,000" for every line.
std::int64_t stride_series(const chart& c) { return report_interval * c.every; }
std::string grouped_stride(const chart& c) { return grouped(static_cast<std::uint64_t>(stride_series(c))); }

// The histogram's y range, from 0 to above the highest bar or expected count, with the key's room.
std::string histogram_axis(const chart& c) {
    const std::vector<histogram_row>& rows = c.histogram;
    double top = 0;
    for (const histogram_row& row : rows) {
        top = std::max({top, static_cast<double>(row.seen), row.expected});
    }
    const double high = std::max(top, 1.0) * 1.4;
    const axis_ticks ticks = linear_ticks(0, high);
    return "set yrange [0:" + formatted("%.17g", high) + "]\n" + tics_command("y", ticks) + "set ylabel \"" +
           axis_title("intervals of " + grouped_stride(c) + " series", "", ticks) + "\"\n";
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
    append_block(d, "residual", c.drift_residual, axis.ticks.offset);
    append_block(d, "rate", c.loss_rate, axis.rate_offset());
    append_block(d, "long_run", c.long_run_rate, axis.rate_offset());
    return d;
}

// What the upper panel's title adds for a sample of every K-th line.
std::string sample_note(const chart& c) {
    const auto every = static_cast<std::uint64_t>(c.every);
    return every == 1 ? std::string() : ", every " + grouped(every) + ordinal_suffix(every) + " line";
}

// Upper panel: the capital.
std::string capital_panel(const chart& c, const series_axis& axis) {
    const capital_panel_range panel = capital_range(c);
    const axis_ticks capital_ticks = linear_ticks(panel.low, panel.high);
    std::string s = "set origin 0,0.45\nset size 1,0.55\n";
    s += axis.range(axis.ticks.offset);
    s += "set yrange [" + formatted("%.17g", panel.low) + ":" + formatted("%.17g", panel.high) + "]\n";
    s += tics_command("x", axis.ticks) + tics_command("y", capital_ticks, capital_ticks.offset);
    s += "set title \"" + title_of(c) +
         "\"\n"
         "set xlabel \"" +
         axis.title +
         "\"\n"
         "set ylabel \"" +
         axis_title("capital", "units", capital_ticks) + "\"\n";
    for (const double boundary : c.period_boundaries) {
        const std::string x = formatted("%.17g", boundary - axis.ticks.offset);
        s += "set arrow from " + x + ", graph 0 to " + x + ", graph 1 nohead " + period_boundary_style + "\n";
    }
    if (panel.drift == drift_place::below || panel.drift == drift_place::above) {
        s += drift_mark(c, axis.ticks.offset, panel.drift);
    }
    if (panel.band != band_place::none && panel.band != band_place::drawn) {
        s += band_mark(c, axis.ticks.offset, panel.band, panel.drift);
    }
    s += "plot ";
    if (panel.band_drawn) {
        s += "$band using 1:2 with lines lc rgb \"#999999\" dt 2 title \"fair game: ±2·√(" +
             formatted("%g", series_variance) +
             "·n)\", \\\n"
             "     $band using 1:(-$2) with lines lc rgb \"#999999\" dt 2 notitle, \\\n     ";
    }
    // Over many periods the capital runs along the drift line, within a few pixels of it: the
    // capital is then a broad light stroke and the drift line a thin dark dashed one on top,
    // so that both show.
    const bool along_drift = panel.drift == drift_place::drawn;
    s += std::string("$capital using 1:2 with lines lc rgb ") + (along_drift ? "\"#7fa7e7\" lw 4" : "\"#1f5fbf\"") +
         " title \"capital\"";
    if (along_drift) {
        const std::uint64_t change =
            static_cast<std::uint64_t>(period_capital_change < 0 ? -period_capital_change : period_capital_change);
        s += ", \\\n     $drift using 1:2 with lines lc rgb \"#8f1f0f\" lw 1.2 dt (8,5) "
             "title \"drift of the generator's period: " +
             std::string(period_capital_change < 0 ? minus_sign(text_kind::enhanced) : "") + grouped(change) + " per " +
             grouped(static_cast<std::uint64_t>(period_series)) + " series\"";
    }
    if (!c.period_boundaries.empty()) {
        s += ", \\\n     keyentry with lines " + period_boundary_style + " title \"period boundaries: every " +
             grouped(static_cast<std::uint64_t>(period_series)) + " series\"";
    }
    return s + "\nunset arrow\nunset label\nset yrange [*:*]\nset xtics autofreq\n";
}

// Lower left: lost series between lines against the binomial law.
std::string histogram_panel(const chart& c) {
    const std::int64_t first_row = c.histogram.empty() ? 0 : c.histogram.front().lost;
    return "set origin 0,0\nset size 0.42,0.45\n"
           "set xrange [" +
           formatted("%.17g", static_cast<double>(first_row) - 0.5) +
           ":*]\n"
           "set format x \"%g\"\n"
           "set title \"Lost series in each " +
           grouped_stride(c) +
           "\"\n"
           "set xlabel \"lost series\"\n" +
           histogram_axis(c) +
           "set key top right\n"
           "set style fill solid 0.4 noborder\n"
           "set boxwidth 0.8\n"
           "plot $histogram using 1:2 with boxes lc rgb \"#1f5fbf\" title \"seen\", \\\n"
           "     $histogram using 1:3 with linespoints pt 7 ps 0.5 lc rgb \"#bf3f1f\" "
           "title \"fair game: Binomial(" +
           std::to_string(stride_series(c)) + ", " + loss_chance() +
           ")\"\n"
           "set yrange [*:*]\nset ytics autofreq\nset format y \"% h\"\n"
           // Room for the key above the lines, and below them for the -2σ line to stand off the frame.
           "set offsets 0, 0, graph 0.3, graph 0.05\n";
}

// Lower left, for lines more than a hundredth of a period apart: the capital less the drift
// line, which stays within the bounds the period's sequence sets at any length.
std::string drift_residual_panel(const chart& c, const series_axis& axis) {
    const double low = lowest_drift_residual * 1.2;
    const double high = highest_drift_residual * 1.6;  // room for the key above the lines
    const axis_ticks ticks = linear_ticks(low, high);
    const std::string less = std::string(" ") + minus_sign(text_kind::enhanced) + " ";
    std::string s = "set origin 0,0\nset size 0.42,0.45\n";
    s += axis.range(axis.ticks.offset) + tics_command("x", axis.ticks);
    s += "set yrange [" + formatted("%.17g", low) + ":" + formatted("%.17g", high) + "]\n" +
         tics_command("y", ticks, ticks.offset);
    s += "set title \"Capital less the drift line, lines " + grouped_stride(c) +
         " series apart\"\n"
         "set xlabel \"" +
         axis.title +
         "\"\n"
         "set ylabel \"" +
         axis_title("capital" + less + "drift line", "units", ticks) +
         "\"\n"
         "set key top left\n"
         "plot " +
         formatted("%.17g", highest_drift_residual) +
         " with lines lc rgb \"#999999\" dt 2 title \"this generator's bounds at any length\", \\\n     " +
         formatted("%.17g", lowest_drift_residual) +
         " with lines lc rgb \"#999999\" dt 2 notitle, \\\n"
         "     $residual using 1:2 with lines lc rgb \"#1f5fbf\" title \"capital" +
         less + "drift line\"\n";
    return s +
           "set yrange [*:*]\nset xtics autofreq\nset ytics autofreq\nset format y \"% h\"\n"
           "set offsets 0, 0, graph 0.3, graph 0.05\n";  // as the histogram leaves it for the rate panel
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
        s += "     $long_run using 1:2 with lines lc rgb \"#bf3f1f\" lw 2 title \"this generator's long-run " +
             formatted("%.5f", long_run_losses_per_line) + " per " + interval() + ", in σ\", \\\n";
    }
    return s + "     $rate using 1:2 with lines lc rgb \"#1f5fbf\" title \"running rate\"\n";
}

// The grid, dotted and light on every format: the bitmap draws its dots half a pixel wide,
// at a fifth of their colour, and the page whole pixels wide, so the page's are lighter.
std::string grid_command(chart_format format) {
    return std::string("set grid lt 0 lc rgb ") + (format == chart_format::pdf ? "\"#cccccc\"" : "\"#808080\"") +
           " lw 1\n";
}

}  // namespace

std::string title_of(const chart& c) { return std::string(chart_title) + sample_note(c); }

gnuplot_script chart_script(const chart& c, chart_format format) {
    const series_axis axis = series_axis_of(c);
    gnuplot_script script;
    script.data = data_blocks(c, axis);
    std::string& s = script.commands;
    s = "load \"/dev/fd/";  // appended, not prepended: g++ 12 -m32 warns falsely on that (-Wrestrict)
    s += std::to_string(gnuplot_data_fd) + "\"\n";
    s += row_of(format).terminal_command();
    // gnuplot's own labels (the rate panel's) with the true minus sign the others are written with.
    s += "set encoding utf8\nset minussign\n";
    s += "set multiplot\n" + grid_command(format) + "set key top left\n";
    s += capital_panel(c, axis) + (c.drift_residual.empty() ? histogram_panel(c) : drift_residual_panel(c, axis)) +
         rate_panel(c, axis);
    s += "unset multiplot\n";
    return script;
}

}  // namespace plot_capital
