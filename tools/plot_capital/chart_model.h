#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/plot_capital/loss_statistics.h"
#include "tools/plot_capital/m4_columns.h"
#include "tools/plot_capital/walk_validator.h"

namespace plot_capital {

// A fair game keeps the capital after n series mostly within +-2 sqrt(1023 n).
double fair_band(double series_played);

// The straight line the capital follows over many periods: -63,425 units per period.
double drift_line(double series_played);

// Everything the chart draws, in numbers.
struct chart {
    double first_x = 0;  // series played at the first line
    double last_x = 0;   // and at the last
    // Upper panel: the capital against series played, the fair band's upper edge (the lower
    // one is its mirror), and from two periods on the drift line and the period boundaries.
    std::vector<chart_point> capital;
    std::vector<chart_point> fair_band;
    std::vector<chart_point> drift;
    std::vector<double> period_boundaries;
    // Lower panels: the lost series between lines against Binomial(10,000, 2^-10), and the
    // running rate of lost series since series 0 in sigmas from the fair rate (log x), with,
    // from two periods on, where this generator's long-run rate puts it.
    std::vector<histogram_row> histogram;
    std::vector<chart_point> loss_rate;
    std::vector<chart_point> long_run_rate;
};

// Gathers the walk, line by line, into a chart in fixed memory.
class chart_builder {
public:
    static constexpr std::size_t column_count = 4096;  // several per pixel of the plot area
    static constexpr std::size_t band_samples = 256;
    static constexpr std::size_t max_period_boundaries = 20;

    chart_builder();

    void add(const walk_point& point);

    std::uint64_t lines() const { return lines_; }
    const walk_point& first() const { return first_; }
    const walk_point& last() const { return last_; }

    chart finish() const;

private:
    std::uint64_t lines_ = 0;
    walk_point first_{};
    walk_point last_{};
    m4_columns capital_;
    m4_columns loss_rate_;
    loss_histogram histogram_;
};

}  // namespace plot_capital
