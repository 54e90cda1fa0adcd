#include "tools/plot_capital/gnuplot_script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/plot_capital/loss_statistics.h"

namespace plot_capital {

namespace {

// The shortest text that reads back as the same double.
void append_number(std::string& out, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void append_block(std::string& out, const char* name, const std::vector<chart_point>& points) {
    out += "$";
    out += name;
    out += " << EOD\n";
    for (const chart_point& p : points) {
        append_number(out, p.x);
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

}  // namespace

gnuplot_script chart_script(const chart& c) {
    gnuplot_script script;
    std::string& d = script.data;
    append_block(d, "capital", c.capital);
    append_block(d, "band", c.fair_band);
    append_block(d, "drift", c.drift);
    append_histogram(d, c.histogram);
    append_block(d, "rate", c.loss_rate);
    append_block(d, "long_run", c.long_run_rate);

    std::string& s = script.commands;
    s = "load \"/dev/fd/";  // appended, not prepended: g++ 12 -m32 warns falsely on that (-Wrestrict)
    s += std::to_string(gnuplot_data_fd) + "\"\n";
    const double last_x = c.last_x > c.first_x ? c.last_x : c.first_x + 1;
    // Both panels against series played share one range, linear above, logarithmic below.
    const std::string x_range =
        "set xrange [" + formatted("%.17g", c.first_x) + ":" + formatted("%.17g", last_x) + "]\n";
    s += "set terminal pngcairo size " + std::to_string(chart_width) + "," + std::to_string(chart_height) +
         " font \",10\"\n"
         "set multiplot\n"
         "set grid\n"
         "set key top left\n"
         "set offsets 0, 0, graph 0.3, 0\n";  // room for the key above the lines

    // Upper panel: the capital.
    s += "set origin 0,0.45\nset size 1,0.55\n";
    s += x_range;
    s += "set format x \"%.3g\"\n"
         "set title \"Capital of a doubling player\"\n"
         "set xlabel \"series played\"\n"
         "set ylabel \"capital (units)\"\n";
    for (const double boundary : c.period_boundaries) {
        s += "set arrow from " + formatted("%.17g", boundary) + ", graph 0 to " + formatted("%.17g", boundary) +
             ", graph 1 nohead lc rgb \"#7f7f7f\" dt 3\n";
    }
    s += "plot $band using 1:2 with lines lc rgb \"#999999\" dt 2 title \"fair game: ±2·√(1023·n)\", \\\n"
         "     $band using 1:(-$2) with lines lc rgb \"#999999\" dt 2 notitle, \\\n";
    // The drift line goes on top: over many periods the capital runs along it.
    s += "     $capital using 1:2 with lines lc rgb \"#1f5fbf\" title \"capital\"";
    if (!c.drift.empty()) {
        s += ", \\\n     $drift using 1:2 with lines lc rgb \"#bf3f1f\" lw 1.5 "
             "title \"drift of the generator's period: −63,425 per 1,074,791,487 series\"";
    }
    s += "\nunset arrow\n";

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
    s += "set origin 0.42,0\nset size 0.58,0.45\n"
         "set logscale x\n" +
         x_range;
    if (last_x / c.first_x >= 10) {
        s += "set format x \"10^{%T}\"\n";
    } else {  // less than a decade: powers of ten would leave the axis bare
        s += "set xtics " + formatted("%.17g", c.first_x) + ", " +
             formatted("%.17g", std::pow(last_x / c.first_x, 0.2)) + "\nset format x \"%.3g\"\n";
    }
    s += "set title \"Lost series per 10,000 since series 0, in σ = 10000·√(p(1−p)/n) from 10000/1024\"\n"
         "set xlabel \"series played\"\n"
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
