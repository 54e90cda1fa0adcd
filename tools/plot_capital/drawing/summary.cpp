#include "plot_capital/drawing/summary.h"

#include <cmath>
#include <string>

#include "plot_capital/drawing/number_form.h"
#include "plot_capital/model/capital_lines.h"
#include "plot_capital/model/loss_statistics.h"
#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

summary summarize(std::uint64_t lines, const walk_point& first, const walk_point& last, std::int64_t every) {
    summary s;
    s.lines = lines;
    s.every = every;
    s.first_stream_line = first.stream_line;
    s.last_stream_line = last.stream_line;
    s.first_series_number = first.series_played - 1;
    s.last_series_number = last.series_played - 1;
    s.series_played = last.series_played;
    const auto n = static_cast<double>(last.series_played);
    s.window_series = last.series_played - first.series_played;
    s.periods = n / static_cast<double>(period_series);
    s.window_periods = static_cast<double>(s.window_series) / static_cast<double>(period_series);
    s.losses = last.losses;
    s.losses_per_line = static_cast<double>(last.losses) * static_cast<double>(report_interval) / n;
    s.losses_z = losses_z_score(static_cast<double>(last.losses), n);
    s.capital = last.capital;
    s.sigma = std::sqrt(series_variance * n);
    s.capital_in_sigmas = static_cast<double>(last.capital) / s.sigma;
    s.drift = drift_line(n);
    return s;
}

std::vector<summary_row> summary_rows(const summary& s) {
    const auto whole = [](std::int64_t value) { return whole_number(value, text_kind::plain); };
    const auto rounded = [](double value) { return rounded_number(value, text_kind::plain); };
    const auto share = [](double value) { return rounded_fractional(value, text_kind::plain); };
    const std::string interval = std::to_string(report_interval);
    std::vector<summary_row> rows;
    rows.push_back({"lines read", std::to_string(s.lines) + " (lines " + std::to_string(s.first_stream_line) + " to " +
                                      std::to_string(s.last_stream_line) + " of the program's output)"});
    if (s.every != 1) {
        rows.push_back({"stride", "every " + std::to_string(s.every) +
                                      ordinal_suffix(static_cast<std::uint64_t>(s.every)) +
                                      " line of the program's output: " + std::to_string(s.every * report_interval) +
                                      " series apart"});
    }
    rows.push_back({"series covered", std::to_string(s.first_series_number) + " to " +
                                          std::to_string(s.last_series_number) +
                                          " (series numbers of the first and last line): " + whole(s.window_series) +
                                          " in the window, " + whole(s.series_played) + " played since series 0"});
    rows.push_back({"periods covered", share(s.window_periods) + " in the window, " + share(s.periods) +
                                           " since series 0 (of " + whole(period_series) + " series each)"});
    rows.push_back({"lost series", whole(s.losses) + ": " + formatted("%.5f", s.losses_per_line) + " per " + interval +
                                       " against " + interval + "/" + std::to_string(lost_series_units + 1) + " = " +
                                       formatted("%.5f", expected_losses_per_line) +
                                       ", z = " + formatted("%+.2f", s.losses_z)});
    rows.push_back({"last capital", whole(s.capital) + ": " + formatted("%+.2f", s.capital_in_sigmas) +
                                        " sigma of a fair game (sigma = sqrt(" + formatted("%g", series_variance) +
                                        " n) = " + rounded(s.sigma) + ")"});
    rows.push_back({"drift line", rounded(s.drift) + " there: capital - drift line = " +
                                      rounded(static_cast<double>(s.capital) - s.drift)});
    return rows;
}

}  // namespace plot_capital
