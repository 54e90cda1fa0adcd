#include "plot_capital/model/chart_model.h"

#include <algorithm>
#include <cmath>

#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {

namespace {

// Whether the lost series between lines `every` lines apart are drawn against their law.
bool against_the_law(std::int64_t every) { return every * report_interval <= max_binomial_stride; }

// Whether the lines from `first` to `last` are a window far from series 0: no more series
// from the first line to the last than before the first.
bool is_window(const walk_point& first, const walk_point& last) {
    return last.series_played - first.series_played <= first.series_played;
}

}  // namespace

// Before any merge the capital keeps every line (one line per column) and the rate a
// column per 1/4096 of a doubling of the series played.
chart_builder::chart_builder(std::int64_t every)
    : every_(every),
      capital_(column_count, static_cast<double>(report_interval * every)),
      loss_rate_(column_count, std::log(2.0) / static_cast<double>(column_count)),
      drift_residual_(column_count, static_cast<double>(report_interval * every)),
      window_rate_(column_count, static_cast<double>(report_interval * every)),
      residual_counts_(residual_bins),
      histogram_(report_interval * every) {}

void chart_builder::add(const walk_point& point) {
    if (lines_ == 0) {
        first_ = point;
    } else if (against_the_law(every_)) {
        histogram_.add(point.losses - last_.losses);
    }
    last_ = point;
    ++lines_;
    extremes_.add(point);
    const auto x = static_cast<double>(point.series_played);
    capital_.add(x, {x, static_cast<double>(point.capital)});
    loss_rate_.add(std::log(x), {x, losses_z_score(static_cast<double>(point.losses), x)});
    // The window's own rate is drawn only for a window of no more series than before it;
    // past that it is not kept, which spares the lines from series 0 its cost.
    if (lines_ > 1 && is_window(first_, point)) {
        const auto window_series = static_cast<double>(point.series_played - first_.series_played);
        window_rate_.add(x, {x, losses_z_score(static_cast<double>(point.losses - first_.losses), window_series)});
    }
    if (!against_the_law(every_)) {
        const double residual = static_cast<double>(point.capital) - drift_line(x);
        drift_residual_.add(x, {x, residual});
        const double share = (residual - lowest_drift_residual) / (highest_drift_residual - lowest_drift_residual);
        const auto bins = static_cast<double>(residual_bins);
        const double bin = std::clamp(std::floor(share * bins), 0.0, bins - 1);
        ++residual_counts_[static_cast<std::size_t>(bin)];
    }
}

chart chart_builder::finish() const {
    chart c;
    c.first_x = static_cast<double>(first_.series_played);
    c.last_x = static_cast<double>(last_.series_played);
    c.capital = capital_.points();
    c.loss_rate = loss_rate_.points();
    c.every = every_;
    if (against_the_law(every_)) {
        c.histogram = histogram_rows(histogram_);
    } else {
        c.drift_residual = drift_residual_.points();
        c.residual_counts = residual_counts_;
    }
    if (is_window(first_, last_)) {
        c.window_rate = window_rate_.points();
    }
    const double span = c.last_x - c.first_x;
    for (std::size_t i = 0; i < band_samples; ++i) {
        const double x = c.first_x + span * static_cast<double>(i) / static_cast<double>(band_samples - 1);
        c.fair_band.push_back({x, fair_band(x)});
    }
    if (last_.series_played >= 2 * period_series) {
        c.drift = {{c.first_x, drift_line(c.first_x)}, {c.last_x, drift_line(c.last_x)}};
        const double rate_shift = long_run_losses_per_line / expected_losses_per_line;
        for (std::size_t i = 0; i < band_samples; ++i) {
            const double x = c.first_x * std::pow(c.last_x / c.first_x,
                                                  static_cast<double>(i) / static_cast<double>(band_samples - 1));
            c.long_run_rate.push_back({x, losses_z_score(x * lost_series_chance * rate_shift, x)});
        }
        const std::int64_t first_boundary = (first_.series_played + period_series - 1) / period_series;
        const std::int64_t last_boundary = last_.series_played / period_series;
        if (last_boundary - first_boundary + 1 <= static_cast<std::int64_t>(max_period_boundaries)) {
            for (std::int64_t k = first_boundary; k <= last_boundary; ++k) {
                c.period_boundaries.push_back(static_cast<double>(k * period_series));
            }
        }
    }
    return c;
}

}  // namespace plot_capital
