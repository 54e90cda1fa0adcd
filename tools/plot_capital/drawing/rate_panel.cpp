#include "plot_capital/drawing/rate_panel.h"

#include <algorithm>
#include <cmath>

#include "plot_capital/drawing/axis_ticks.h"
#include "plot_capital/drawing/chart_palette.h"
#include "plot_capital/drawing/script_text.h"
#include "plot_capital/model/loss_statistics.h"
#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

namespace {

// Beyond this many sigmas the fair band would be a line at the rate panel's 0: the rate is
// then drawn per 10,000 series, against the band in the same units.
constexpr double far_rate_sigmas = 10;

// The sigma of the rate per 10,000 after n series of a fair game.
double rate_sigma(double series) {
    return static_cast<double>(report_interval) * std::sqrt(lost_series_chance * (1 - lost_series_chance) / series);
}

// The running rate per 10,000 series, from its sigmas; and the fair band around 10000/1024 in
// those units, at `samples` points even in log x.
std::vector<chart_point> rate_per_interval(const std::vector<chart_point>& sigmas) {
    std::vector<chart_point> rates;
    for (const chart_point& p : sigmas) {
        rates.push_back({p.x, expected_losses_per_line + p.y * rate_sigma(p.x)});
    }
    return rates;
}

// The rate panel's x axis: the capital panel's own for a window or the narrowest span, else
// logarithmic, labelled at powers of ten (and at 2 and 5 times them over less than two
// decades), or where those would be fewer than two labels, at the capital panel's round values.
std::string rate_x_axis(const series_axis& axis, rate_view view, std::string& title) {
    title = axis.title;
    if (view == rate_view::window || !axis.rate_log_axis) {
        return axis.range(axis.ticks.offset) + tics_command("x", axis.ticks);
    }
    const axis_ticks powers = log_ticks(axis.first_x, axis.last_x);
    if (powers.positions.size() >= 2) {
        title = "series played";
        return "set logscale x\n" + axis.range(0) + tics_command("x", powers);
    }
    return "set logscale x\n" + axis.range(0) + tics_command("x", axis.ticks, axis.ticks.offset);
}

}  // namespace

rate_view rate_view_of(const chart& c) {
    if (!c.window_rate.empty() && c.first_x >= c.last_x - c.first_x) {
        return rate_view::window;
    }
    double lowest = 0;
    double highest = 0;
    if (y_extent(c.loss_rate, lowest, highest) && std::max(-lowest, highest) > far_rate_sigmas) {
        return rate_view::per_interval;
    }
    return rate_view::sigmas;
}

panel_frame per_interval_frame(const chart& c, const series_axis& axis) {
    const std::vector<chart_point> rates = rate_per_interval(c.loss_rate);
    double lowest = std::min(expected_losses_per_line, long_run_losses_per_line);
    double highest = std::max(expected_losses_per_line, long_run_losses_per_line);
    for (const chart_point& p : rates) {
        if (p.x >= 10 * c.first_x || rates.size() < 3) {
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
    }
    const double margin = data_margin * std::max(highest - lowest, 1e-9);
    return {axis.first_x, axis.last_x, lowest - margin, highest + margin, true};
}

std::vector<chart_point> rates_within(const chart& c, const panel_frame& frame) {
    std::vector<chart_point> rates;
    for (const chart_point& p : rate_per_interval(c.loss_rate)) {
        if (p.y >= frame.y_low && p.y <= frame.y_high) {
            rates.push_back(p);
        }
    }
    return rates;
}

std::vector<chart_point> rate_band(const chart& c, double sign, const panel_frame& frame) {
    constexpr auto samples = static_cast<int>(chart_builder::band_samples);
    std::vector<chart_point> band;
    for (int i = 0; i < samples; ++i) {
        const double x = c.first_x * std::pow(c.last_x / c.first_x, static_cast<double>(i) / (samples - 1));
        const double y = expected_losses_per_line + sign * 2 * rate_sigma(x);
        if (y >= frame.y_low && y <= frame.y_high) {
            band.push_back({x, y});
        }
    }
    return band;
}

std::string rate_panel(const chart& c, const series_axis& axis) {
    const rate_view view = rate_view_of(c);
    std::string x_title;
    std::string s = rate_place.commands() + rate_x_axis(axis, view, x_title);
    const bool log_x = view != rate_view::window && axis.rate_log_axis;
    const std::string sigma = "σ = " + interval() + "·√(p(1−p)/n)";
    const std::string long_run = formatted("%.5f", long_run_losses_per_line);
    const std::vector<chart_point>& measured = view == rate_view::window ? c.window_rate : c.loss_rate;

    if (view == rate_view::per_interval) {
        const panel_frame frame = per_interval_frame(c, axis);
        const std::vector<chart_point> rates = rates_within(c, frame);
        const std::vector<std::string> titles{"fair game: ± 2σ", "fair rate: " + fair_fraction(),
                                              "long run of this generator: " + long_run, "running rate"};
        const std::vector<std::vector<graph_point>> lines{
            frame.line(rate_band(c, 1, frame)), frame.line(rate_band(c, -1, frame)),
            frame.level(expected_losses_per_line), frame.level(long_run_losses_per_line), frame.line(rates)};
        const placed_key key = place_key(frame, lines, titles, rate_place);
        double far = 0;
        for (const chart_point& p : c.loss_rate) {
            far = std::max(far, std::fabs(p.y));
        }
        s += "set title \"Lost series per " + grouped_interval() + " since series 0: up to " +
             grouped(static_cast<std::uint64_t>(far)) + "σ from " + fair_fraction() + ", so drawn per " +
             grouped_interval() + "\"\nset xlabel \"" + x_title + "\"\nset ylabel \"lost series per " +
             grouped_interval() + "\"\n" + yrange_command(frame.y_low, key.y_high) + "set format y \"%.4f\"\n" +
             key.command + "plot $rate_band_high using 1:2 with lines " + fair_reference_style() + " title \"" +
             titles[0] + "\", \\\n     $rate_band_low using 1:2 with lines " + fair_reference_style() +
             " notitle, \\\n     " + formatted("%.10g", expected_losses_per_line) + " with lines " +
             colour(palette::fair_reference) + " title \"" + titles[1] + "\", \\\n     " +
             formatted("%.10g", long_run_losses_per_line) + " with lines " + colour(palette::expected) +
             " lw 1.5 dt (8,4) title \"" + titles[2] + "\", \\\n     $rate using 1:2 with lines " +
             colour(palette::measured) + " title \"" + titles[3] + "\"\n";
        return s;
    }

    double lowest = -2;
    double highest = 2;
    double data_low = 0;
    double data_high = 0;
    if (y_extent(measured, data_low, data_high)) {
        lowest = std::min(lowest, data_low);
        highest = std::max(highest, data_high);
    }
    const bool long_run_drawn = view == rate_view::sigmas && !c.long_run_rate.empty();
    if (long_run_drawn && y_extent(c.long_run_rate, data_low, data_high)) {
        lowest = std::min(lowest, data_low);
        highest = std::max(highest, data_high);
    }
    const double margin = data_margin * (highest - lowest);
    const panel_frame frame{axis.first_x, axis.last_x, lowest - margin, highest + margin, log_x};
    std::vector<std::string> titles{"fair game: ±2σ", "fair rate: " + fair_rate()};
    std::vector<std::vector<graph_point>> lines{frame.level(2), frame.level(-2), frame.level(0), frame.line(measured)};
    if (long_run_drawn) {
        titles.push_back("long run of this generator: " + long_run + ", in σ");
        lines.push_back(frame.line(c.long_run_rate));
    }
    titles.emplace_back(view == rate_view::window ? "this window's rate, from its first line" : "running rate");
    const placed_key key = place_key(frame, lines, titles, rate_place);
    if (view == rate_view::window) {
        s += "set title \"Lost series per " + grouped_interval() + " in this window, in σ = " + interval() +
             "·√(p(1−p)/m) from " + fair_fraction() + "\"\n";
    } else {
        s += "set title \"Lost series per " + grouped_interval() + " since series 0, in " + sigma + " from " +
             fair_fraction() + "\"\n";
    }
    s += "set xlabel \"" + x_title + "\"\nset ylabel \"(rate − " + formatted("%.10g", expected_losses_per_line) +
         ") / σ\"\n" + yrange_command(frame.y_low, key.y_high) + key.command + "plot 2 with lines " +
         fair_reference_style() + " title \"" + titles[0] + "\", \\\n     -2 with lines " + fair_reference_style() +
         " notitle, \\\n     0 with lines " + colour(palette::fair_reference) + " title \"" + titles[1] + "\", \\\n";
    if (long_run_drawn) {
        s += "     $long_run using 1:2 with lines " + colour(palette::expected) + " lw 2 title \"" + titles[2] +
             "\", \\\n";
    }
    return s + "     $" + (view == rate_view::window ? "window_rate" : "rate") + " using 1:2 with lines " +
           colour(palette::measured) + " title \"" + titles.back() + "\"\n";
}

}  // namespace plot_capital
