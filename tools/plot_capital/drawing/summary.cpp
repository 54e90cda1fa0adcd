#include "plot_capital/drawing/summary.h"

#include <cmath>
#include <cstdio>

#include "plot_capital/drawing/number_form.h"
#include "plot_capital/model/capital_lines.h"
#include "plot_capital/model/loss_statistics.h"
#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {

summary summarize(std::uint64_t lines, const walk_point& first, const walk_point& last) {
    summary s;
    s.lines = lines;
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

std::string summary_text(const summary& s) {
    const auto number = [](double value) { return rounded_number(value, text_kind::plain); };
    char text[1024];
    std::snprintf(text, sizeof text,
                  "lines read       %llu (lines %lld to %lld of the program's output)\n"
                  "series covered   %lld to %lld (series numbers of the first and last line): %s in the window, "
                  "%s played since series 0\n"
                  "periods covered  %s in the window, %s since series 0 (of %s series each)\n"
                  "lost series      %s: %.5f per %lld against %lld/%lld = %.5f, z = %+.2f\n"
                  "last capital     %s: %+.2f sigma of a fair game (sigma = sqrt(%g n) = %s)\n"
                  "drift line       %s there: capital - drift line = %s\n",
                  static_cast<unsigned long long>(s.lines), static_cast<long long>(s.first_stream_line),
                  static_cast<long long>(s.last_stream_line), static_cast<long long>(s.first_series_number),
                  static_cast<long long>(s.last_series_number), number(static_cast<double>(s.window_series)).c_str(),
                  number(static_cast<double>(s.series_played)).c_str(),
                  rounded_fractional(s.window_periods, text_kind::plain).c_str(),
                  rounded_fractional(s.periods, text_kind::plain).c_str(),
                  exact_number(period_series, text_kind::plain).c_str(), number(static_cast<double>(s.losses)).c_str(),
                  s.losses_per_line, static_cast<long long>(report_interval), static_cast<long long>(report_interval),
                  static_cast<long long>(lost_series_units + 1), expected_losses_per_line, s.losses_z,
                  number(static_cast<double>(s.capital)).c_str(), s.capital_in_sigmas, series_variance,
                  number(s.sigma).c_str(), number(s.drift).c_str(),
                  number(static_cast<double>(s.capital) - s.drift).c_str());
    return text;
}

}  // namespace plot_capital
