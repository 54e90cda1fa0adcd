#include "plot_capital/drawing/losses_panel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "plot_capital/drawing/axis_ticks.h"
#include "plot_capital/drawing/chart_palette.h"
#include "plot_capital/drawing/number_form.h"
#include "plot_capital/drawing/panel_frame.h"
#include "plot_capital/drawing/script_text.h"

namespace plot_capital {

namespace {

// The capital less the drift line is drawn as a line while the range it spans within a column
// of pixels is, in the middle column, at most this share of the panel; beyond, the line would
// fill the panel as a block, and its distribution is drawn instead.
constexpr double most_column_span = 0.25;

// The capital less the drift line's view: a line while it reads as one, its distribution
// where within most columns of pixels it would span much of the panel.
bool residual_fills_columns(const chart& c, double panel_height) {
    const auto columns = static_cast<std::size_t>(losses_place.plot_width_pixels);
    std::vector<double> lowest(columns, INFINITY);
    std::vector<double> highest(columns, -INFINITY);
    const double span = std::max(c.last_x - c.first_x, 1.0);
    for (const chart_point& p : c.drift_residual) {
        const double share = std::clamp((p.x - c.first_x) / span, 0.0, 1.0);
        const auto column = std::min(columns - 1, static_cast<std::size_t>(share * static_cast<double>(columns)));
        lowest[column] = std::min(lowest[column], p.y);
        highest[column] = std::max(highest[column], p.y);
    }
    std::vector<double> spans;
    for (std::size_t i = 0; i < columns; ++i) {
        if (highest[i] >= lowest[i]) {
            spans.push_back(highest[i] - lowest[i]);
        }
    }
    if (spans.empty()) {
        return false;
    }
    std::nth_element(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(spans.size() / 2), spans.end());
    return spans[spans.size() / 2] > most_column_span * panel_height;
}

// Lower left: lost series between lines against the binomial law.
std::string histogram_panel(const chart& c) {
    const std::int64_t first_row = c.histogram.empty() ? 0 : c.histogram.front().lost;
    const std::int64_t last_row = c.histogram.empty() ? 1 : c.histogram.back().lost;
    double top = 0;
    std::vector<std::vector<graph_point>> lines;
    for (const histogram_row& row : c.histogram) {
        top = std::max({top, static_cast<double>(row.seen), row.expected});
    }
    const double x_low = static_cast<double>(first_row) - 0.5;
    // gnuplot's autoscale ends the axis at a round number past the last bar: one more row.
    const double x_high = static_cast<double>(last_row) + 1.5;
    const panel_frame frame{x_low, x_high, 0, std::max(top, 1.0) * (1 + data_margin)};
    std::vector<graph_point> law;
    for (const histogram_row& row : c.histogram) {
        const auto x = static_cast<double>(row.lost);
        const auto seen = static_cast<double>(row.seen);
        lines.push_back({frame.at(x - 0.4, 0), frame.at(x - 0.4, seen), frame.at(x + 0.4, seen), frame.at(x + 0.4, 0)});
        law.push_back(frame.at(x, row.expected));
    }
    lines.push_back(law);
    const std::string law_title =
        "fair game: Binomial(" + std::to_string(stride_series(c)) + ", " + loss_chance() + ")";
    const placed_key key = place_key(frame, lines, {"seen", law_title}, losses_place);
    const axis_ticks ticks = linear_ticks(0, key.y_high);
    return losses_place.commands() + "set xrange [" + number(x_low) + ":" + number(x_high) +
           "]\n"
           "set format x \"%g\"\n"
           "set title \"Lost series in each " +
           grouped_stride(c) +
           "\"\n"
           "set xlabel \"lost series\"\n" +
           yrange_command(0, key.y_high) + tics_command("y", ticks) + "set ylabel \"" +
           axis_title("intervals of " + grouped_stride(c) + " series", "", ticks) + "\"\n" + key.command +
           "set style fill solid 0.4 noborder\n"
           "set boxwidth 0.8\n"
           "plot $histogram using 1:2 with boxes " +
           colour(palette::measured) +
           " title \"seen\", \\\n"
           "     $histogram using 1:3 with linespoints pt 7 ps 0.5 " +
           colour(palette::expected) + " title \"" + law_title + "\"\nset yrange [*:*]\nset ytics autofreq\n";
}

// Lower left, for lines more than a hundredth of a period apart: the capital less the drift
// line, which stays within the bounds the period's sequence sets at any length; as a line,
// or where that would fill the panel, as its distribution beside those bounds.
std::string drift_residual_panel(const chart& c, const series_axis& axis) {
    const double bound_span = highest_drift_residual - lowest_drift_residual;
    const double low = lowest_drift_residual - data_margin * bound_span;
    const double high = highest_drift_residual + data_margin * bound_span;
    const std::string less = std::string(" ") + minus_sign(text_kind::enhanced) + " ";
    const std::string bounds_title = "this generator's bounds at any length";
    std::string s = losses_place.commands();
    if (residual_fills_columns(c, high - low)) {
        const std::vector<chart_point> bins = residual_distribution(c);
        double top = 1;
        for (const chart_point& bin : bins) {
            top = std::max(top, bin.y);
        }
        const panel_frame frame{low, high, 0, top * (1 + data_margin)};
        std::vector<std::vector<graph_point>> lines;
        const double half = bound_span / static_cast<double>(residual_bins) * 0.45;
        for (const chart_point& bin : bins) {
            lines.push_back({frame.at(bin.x - half, 0), frame.at(bin.x - half, bin.y), frame.at(bin.x + half, bin.y),
                             frame.at(bin.x + half, 0)});
        }
        lines.push_back({frame.at(lowest_drift_residual, 0), frame.at(lowest_drift_residual, top)});
        lines.push_back({frame.at(highest_drift_residual, 0), frame.at(highest_drift_residual, top)});
        const std::string seen_title = "lines";
        const placed_key key = place_key(frame, lines, {seen_title, bounds_title}, losses_place);
        const axis_ticks x_ticks = linear_ticks(low, high);
        const axis_ticks y_ticks = linear_ticks(0, key.y_high);
        s += "set xrange [" + number(low) + ":" + number(high) + "]\n" + tics_command("x", x_ticks, x_ticks.offset) +
             yrange_command(0, key.y_high) + tics_command("y", y_ticks);
        s += "set title \"Capital" + less +
             "drift line at each line: its distribution\"\n"
             "set xlabel \"" +
             axis_title("capital" + less + "drift line", "units", x_ticks) + "\"\nset ylabel \"" +
             axis_title("lines", "", y_ticks) + "\"\n" + key.command;
        // The bounds up to the bars' top, not the frame's: a frame raised for the key keeps
        // its room above them free.
        for (const double bound : {lowest_drift_residual, highest_drift_residual}) {
            s += "set arrow from " + number(bound) + ", 0 to " + number(bound) + ", " + number(top) + " nohead " +
                 fair_reference_style() + "\n";
        }
        s += "set style fill solid 0.4 noborder\nset boxwidth " + number(2 * half) +
             "\n"
             "plot $residual_bins using 1:2 with boxes " +
             colour(palette::measured) + " title \"" + seen_title + "\", \\\n     keyentry with lines " +
             fair_reference_style() + " title \"" + bounds_title + "\"\n";
        return s + "unset arrow\nset yrange [*:*]\nset xtics autofreq\nset ytics autofreq\n";
    }
    const panel_frame frame{axis.first_x, axis.last_x, low, high};
    const std::vector<std::vector<graph_point>> lines{frame.line(c.drift_residual), frame.level(lowest_drift_residual),
                                                      frame.level(highest_drift_residual)};
    const std::string residual_title = "capital" + less + "drift line";
    const placed_key key = place_key(frame, lines, {bounds_title, residual_title}, losses_place);
    const axis_ticks ticks = linear_ticks(low, key.y_high);
    s += axis.range(axis.ticks.offset) + tics_command("x", axis.ticks);
    s += yrange_command(low, key.y_high) + tics_command("y", ticks, ticks.offset);
    s += "set title \"Capital" + less + "drift line, lines " + grouped_stride(c) +
         " series apart\"\n"
         "set xlabel \"" +
         axis.title + "\"\nset ylabel \"" + axis_title("capital" + less + "drift line", "units", ticks) + "\"\n" +
         key.command + "plot " + number(highest_drift_residual) + " with lines " + fair_reference_style() +
         " title \"" + bounds_title + "\", \\\n     " + number(lowest_drift_residual) + " with lines " +
         fair_reference_style() + " notitle, \\\n     $residual using 1:2 with lines " + colour(palette::measured) +
         " title \"" + residual_title + "\"\n";
    return s + "set yrange [*:*]\nset xtics autofreq\nset ytics autofreq\n";
}

}  // namespace

// The distribution's bins: their middles and the lines in each.
std::vector<chart_point> residual_distribution(const chart& c) {
    const double width = (highest_drift_residual - lowest_drift_residual) / static_cast<double>(residual_bins);
    std::vector<chart_point> bins;
    for (std::size_t i = 0; i < c.residual_counts.size(); ++i) {
        bins.push_back({lowest_drift_residual + (static_cast<double>(i) + 0.5) * width,
                        static_cast<double>(c.residual_counts[i])});
    }
    return bins;
}

std::string losses_panel(const chart& c, const series_axis& axis) {
    return c.drift_residual.empty() ? histogram_panel(c) : drift_residual_panel(c, axis);
}

}  // namespace plot_capital
