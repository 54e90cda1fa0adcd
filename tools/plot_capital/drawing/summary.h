#pragma once

#include <cstdint>
#include <vector>

#include "plot_capital/drawing/summary_rows.h"
#include "plot_capital/reading/walk_point.h"

namespace plot_capital {

// The figures of the summary printed after the chart.
struct summary {
    std::uint64_t lines = 0;
    std::int64_t every = 1;  // the input holds every K-th line of the program's output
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

summary summarize(std::uint64_t lines, const walk_point& first, const walk_point& last, std::int64_t every = 1);

// The summary's rows, the stride's after the lines read for a sample of every K-th line.
// Counts, amounts and places in the program's output are exact: counts and amounts in groups
// of three ("975,886"), line and series numbers bare, to be given to tail -n +N and
// --first-line; what is worked out from them (rates, shares of a period, sigmas, the drift
// line) is rounded to four digits in the charts' form, "1.011×10^6".
std::vector<summary_row> summary_rows(const summary& s);

}  // namespace plot_capital
