#include "plot_capital/drawing/chart_script.h"

#include <string>
#include <vector>

#include "plot_capital/drawing/capital_panel.h"
#include "plot_capital/drawing/chart_palette.h"
#include "plot_capital/drawing/losses_panel.h"
#include "plot_capital/drawing/rate_panel.h"
#include "plot_capital/drawing/script_text.h"
#include "plot_capital/drawing/series_axis.h"
#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

namespace {

std::string data_blocks(const chart& c, const series_axis& axis) {
    const rate_view view = rate_view_of(c);
    const double rate_offset = view == rate_view::window || !axis.rate_log_axis ? axis.ticks.offset : 0;
    std::string d;
    append_block(d, "capital", c.capital, axis.ticks.offset);
    append_block(d, "band", c.fair_band, axis.ticks.offset);
    append_block(d, "drift", c.drift, axis.ticks.offset);
    append_histogram(d, c.histogram);
    append_block(d, "residual", c.drift_residual, axis.ticks.offset);
    append_block(d, "residual_bins", residual_distribution(c));
    append_block(d, "rate",
                 view == rate_view::per_interval ? rates_within(c, per_interval_frame(c, axis)) : c.loss_rate,
                 rate_offset);
    append_block(d, "long_run", c.long_run_rate, rate_offset);
    append_block(d, "window_rate", c.window_rate, rate_offset);
    if (view == rate_view::per_interval) {
        const panel_frame frame = per_interval_frame(c, axis);
        append_block(d, "rate_band_high", rate_band(c, 1, frame), rate_offset);
        append_block(d, "rate_band_low", rate_band(c, -1, frame), rate_offset);
    }
    if (ruin_in_view(c)) {
        append_block(d, "ruin", {{c.bankroll->series_played, static_cast<double>(c.bankroll->capital)}},
                     axis.ticks.offset);
    }
    return d;
}

// What the upper panel's title adds for a sample of every K-th line.
std::string sample_note(const chart& c) {
    const auto every = static_cast<std::uint64_t>(c.every);
    return every == 1 ? std::string() : ", every " + grouped(every) + ordinal_suffix(every) + " line";
}

std::string grid_command(chart_format format) {
    return "set grid lt 0 " + colour(format == chart_format::pdf ? palette::grid_page : palette::grid_bitmap) +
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
    s += "set multiplot\n" + grid_command(format) + "set format y \"% h\"\n";
    s += capital_panel(c, axis) + losses_panel(c, axis) + rate_panel(c, axis);
    s += "unset multiplot\n";
    return script;
}

}  // namespace plot_capital
