#pragma once

#include <cstdint>
#include <string>

#include "plot_capital/reading/walk_point.h"

namespace plot_capital {

// The figures of the summary printed after the chart.
struct summary {
    std::uint64_t lines = 0;
    std::int64_t first_stream_line = 0;
    std::int64_t last_stream_line = 0;
    std::int64_t first_series_number = 0;  // the series the first line follows
    std::int64_t last_series_number = 0;   // and the last
    std::int64_t series_played = 0;        // at the last line, since series 0
    std::int64_t window_series = 0;        // from the first line to the last
    double periods = 0;                    // of the generator's bets, since series 0
    double window_periods = 0;             // and from the first line to the last
    std::int64_t losses = 0;
    double losses_per_line = 0;  // lost series per 10,000 series
    double losses_z = 0;         // against the fair 10,000/1024, in sigmas of the count
    std::int64_t capital = 0;
    double sigma = 0;  // the fair game's sigma after that many series: sqrt(1023 n)
    double capital_in_sigmas = 0;
    double drift = 0;  // the drift line at the last line
};

summary summarize(std::uint64_t lines, const walk_point& first, const walk_point& last);

// A few aligned lines for standard output. Counts and amounts are in the charts' form,
// "2.930×10^9"; the places in the program's output, line and series numbers, exact.
std::string summary_text(const summary& s);

}  // namespace plot_capital
