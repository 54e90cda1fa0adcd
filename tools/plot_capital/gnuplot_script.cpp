#include "tools/plot_capital/gnuplot_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/plot_capital/axis_ticks.h"
#include "tools/plot_capital/loss_statistics.h"

namespace plot_capital {

namespace {

constexpr double max_band_to_walk = 10;
constexpr double min_log_axis_ratio = 1.1;
constexpr double points_per_inch = 72;
constexpr double pixels_per_inch = 96;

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

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The upper panel's y range: the capital and the drift line with a margin, and the fair band
// when it is not so wide that it would flatten the walk (late windows, where the band is
// millions wide and the walk moves by thousands); then the band is clipped.
std::string capital_range(const chart& c) {
    double lowest = 0;
    double highest = 0;
    bool any = false;
    const auto take = [&](double y) {
        lowest = any ? std::min(lowest, y) : y;
        highest = any ? std::max(highest, y) : y;
        any = true;
    };
    for (const auto* points : {&c.capital, &c.drift}) {
        for (const chart_point& p : *points) {
            take(p.y);
        }
    }
    if (!any) {
        return "set yrange [*:*]\n";
    }
    const double walk_height = std::max(highest - lowest, 10.0);
    double band = 0;
    for (const chart_point& p : c.fair_band) {
        band = std::max(band, p.y);
    }
    if (std::max(highest, band) - std::min(lowest, -band) <= max_band_to_walk * walk_height) {
        lowest = std::min(lowest, -band);
        highest = std::max(highest, band);
    }
    const double height = std::max(highest - lowest, 10.0);
    return "set yrange [" + formatted("%.17g", lowest - 0.05 * height) + ":" +
           formatted("%.17g", highest + 0.35 * height) + "]\n";  // room for the key above the lines
}

// The terminal that writes `format` on gnuplot's standard output, looking as the bitmap does.
// The bitmap's pixels are 1/96 inch, and so are the vector image's units, in which gnuplot
// gives its font sizes (rather than in points); the page is the bitmap's size in inches, its
// text as wide as the bitmap's (this terminal sets half its size) and its lines a pixel wide
// (not half a point).
std::string terminal_command(chart_format format) {
    const std::string size = std::to_string(chart_width) + "," + std::to_string(chart_height);
    switch (format) {
        case chart_format::svg:
            return "set terminal svg size " + size + " fixed enhanced font \",10\" fontscale " +
                   formatted("%.6g", pixels_per_inch / points_per_inch) + " background \"white\"\n";
        case chart_format::pdf:
            return "set terminal pdfcairo size " + formatted("%.6gin", chart_width / pixels_per_inch) + "," +
                   formatted("%.6gin", chart_height / pixels_per_inch) + " font \",10\" fontscale 0.9 linewidth " +
                   formatted("%.6g", 2 * points_per_inch / pixels_per_inch) + "\n";
        case chart_format::png:
            break;
    }
    return "set terminal pngcairo size " + size + " font \",10\"\n";
}

}  // namespace

gnuplot_script chart_script(const chart& c, chart_format format) {
    gnuplot_script script;
    const double last_x = c.last_x > c.first_x ? c.last_x : c.first_x + 1;
    const axis_ticks ticks = series_ticks(c.first_x, last_x);
    // Over less than a tenth more series a logarithmic axis is straight to within a pixel or
    // so, and at late windows gnuplot's log10 cannot tell the points apart: the rate panel is
    // then drawn on the upper panel's linear axis.
    const bool rate_log_axis = last_x / c.first_x >= min_log_axis_ratio;
    const double rate_offset = rate_log_axis ? 0 : ticks.offset;

    std::string& d = script.data;
    append_block(d, "capital", c.capital, ticks.offset);
    append_block(d, "band", c.fair_band, ticks.offset);
    append_block(d, "drift", c.drift, ticks.offset);
    append_histogram(d, c.histogram);
    append_block(d, "rate", c.loss_rate, rate_offset);
    append_block(d, "long_run", c.long_run_rate, rate_offset);

    std::string& s = script.commands;
    s = "load \"/dev/fd/";  // appended, not prepended: g++ 12 -m32 warns falsely on that (-Wrestrict)
    s += std::to_string(gnuplot_data_fd) + "\"\n";
    // Both panels against series played share one range, linear above, logarithmic below
    // except for the narrowest windows.
    const auto x_range = [&](double offset) {
        return "set xrange [" + formatted("%.17g", c.first_x - offset) + ":" + formatted("%.17g", last_x - offset) +
               "]\n";
    };
    s += terminal_command(format);
    s += "set multiplot\n"
         "set grid\n"
         "set key top left\n"
         "set offsets 0, 0, graph 0.3, 0\n";  // room for the key above the lines

    // Upper panel: the capital.
    s += "set origin 0,0.45\nset size 1,0.55\n";
    s += x_range(ticks.offset);
    s += capital_range(c);
    s += xtics_command(ticks);
    s += "set format y \"%.0f\"\n"  // whole units, distinct however far from 0 the walk is
         "set title \"Capital of a doubling player\"\n"
         "set xlabel \"" +
         ticks.title +
         "\"\n"
         "set ylabel \"capital (units)\"\n";
    for (const double boundary : c.period_boundaries) {
        const std::string x = formatted("%.17g", boundary - ticks.offset);
        s += "set arrow from " + x + ", graph 0 to " + x + ", graph 1 nohead lc rgb \"#7f7f7f\" dt 3\n";
    }
    s += "plot $band using 1:2 with lines lc rgb \"#999999\" dt 2 title \"fair game: ±2·√(1023·n)\", \\\n"
         "     $band using 1:(-$2) with lines lc rgb \"#999999\" dt 2 notitle, \\\n";
    // The drift line goes on top: over many periods the capital runs along it.
    s += "     $capital using 1:2 with lines lc rgb \"#1f5fbf\" title \"capital\"";
    if (!c.drift.empty()) {
        s += ", \\\n     $drift using 1:2 with lines lc rgb \"#bf3f1f\" lw 1.5 "
             "title \"drift of the generator's period: −63,425 per 1,074,791,487 series\"";
    }
    s += "\nunset arrow\nset yrange [*:*]\nset format y \"% h\"\nset xtics autofreq\n";

    // Lower left: lost series between lines against the binomial law.
    s += "set origin 0,0\nset size 0.42,0.45\n"
         "set xrange [-0.5:*]\n"
         "set format x \"%g\"\n"
         "set title \"Lost series in each 10,000\"\n"
         "set xlabel \"lost series\"\n"
         "set ylabel \"intervals of 10,000 series\"\n"
         "set key top right\n"
         "set style fill solid 0.4 noborder\n"
         "set boxwidth 0.8\n"
         "plot $histogram using 1:2 with boxes lc rgb \"#1f5fbf\" title \"seen\", \\\n"
         "     $histogram using 1:3 with linespoints pt 7 ps 0.5 lc rgb \"#bf3f1f\" "
         "title \"fair game: Binomial(10000, 2^{−10})\"\n";

    // Lower right: the running rate, in sigmas of the fair rate, on a log axis.
    s += "set origin 0.42,0\nset size 0.58,0.45\n";
    if (!rate_log_axis) {
        s += x_range(rate_offset) + xtics_command(ticks);
    } else if (last_x / c.first_x >= 10) {
        s += "set logscale x\n" + x_range(0) + "set format x \"10^{%T}\"\n";
    } else {  // less than a decade: powers of ten would leave the axis bare
        s += "set logscale x\n" + x_range(0) + "set xtics " + formatted("%.17g", c.first_x) + ", " +
             formatted("%.17g", std::pow(last_x / c.first_x, 0.2)) + "\nset format x \"%.3g\"\n";
    }
    s += "set title \"Lost series per 10,000 since series 0, in σ = 10000·√(p(1−p)/n) from 10000/1024\"\n"
         "set xlabel \"" +
         (rate_log_axis ? std::string("series played") : ticks.title) +
         "\"\n"
         "set ylabel \"(rate − 9.765625) / σ\"\n"
         "set key top left\n"
         "plot 2 with lines lc rgb \"#999999\" dt 2 title \"fair game: ±2σ\", \\\n"
         "     -2 with lines lc rgb \"#999999\" dt 2 notitle, \\\n"
         "     0 with lines lc rgb \"#999999\" title \"fair rate: 10000/1024 = 9.765625\", \\\n";
    if (!c.long_run_rate.empty()) {
        s += "     $long_run using 1:2 with lines lc rgb \"#bf3f1f\" lw 2 title \"this generator's long run: " +
             formatted("%.5f", long_run_losses_per_line) + " per 10000\", \\\n";
    }
    s += "     $rate using 1:2 with lines lc rgb \"#1f5fbf\" title \"running rate\"\n"
         "unset multiplot\n";
    return script;
}

}  // namespace plot_capital
