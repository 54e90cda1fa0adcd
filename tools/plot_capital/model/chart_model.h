#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "plot_capital/model/bankroll_floor.h"
#include "plot_capital/model/capital_extremes.h"
#include "plot_capital/model/capital_lines.h"
#include "plot_capital/model/loss_statistics.h"
#include "plot_capital/model/m4_columns.h"
#include "plot_capital/reading/walk_point.h"
#include "plot_capital/reading/walk_reader.h"

namespace plot_capital {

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
    // A sample of every `every`-th line: the histogram counts the lost series between its
    // lines, every * report_interval series apart, while that is well inside a period; over
    // longer strides the lower left panel shows instead the capital less the drift line.
    std::int64_t every = 1;
    std::vector<chart_point> drift_residual;
    // The same capital less the drift line at every line, counted in residual_bins equal bins
    // from lowest_drift_residual to highest_drift_residual: its distribution, which reads
    // where its columns would merge into a solid block.
    std::vector<std::uint64_t> residual_counts;
    // The lost series since the first line, at each later line, in sigmas of a fair game's
    // count over the series since that line: the window's own rate, which moves where the
    // rate since series 0 cannot. Only for a window of no more series than before it.
    std::vector<chart_point> window_rate;
    // A bankroll asked about, its level across the upper panel and its ruin marked where it
    // falls within the lines read; set by the caller.
    std::optional<bankroll_floor> bankroll;
};

// The bins of the capital less the drift line's distribution.
inline constexpr std::size_t residual_bins = 64;

// Up to this many series between lines, a hundredth of a period, the lost series between
// them follow the binomial law; over more the period's own sequence bounds them closer.
inline constexpr std::int64_t max_binomial_stride = period_series / 100;

// How far the capital strays from the drift line, at most, after any number of series:
// capital - drift = 1024 (n * period_losses / period_series - losses), and the lost series
// stay within the period's deviations of floor(n * period_losses / period_series).
inline constexpr double lowest_drift_residual = -static_cast<double>((lost_series_units + 1) * highest_loss_deviation);
inline constexpr double highest_drift_residual =
    static_cast<double>((lost_series_units + 1) * (1 - lowest_loss_deviation));

// Gathers the walk, line by line, into a chart in fixed memory.
class chart_builder final : public walk_sink {
public:
    static constexpr std::size_t column_count = 4096;  // several per pixel of the plot area
    static constexpr std::size_t band_samples = 256;
    static constexpr std::size_t max_period_boundaries = 20;

    // For a sample of every `every`-th line of the program's output.
    explicit chart_builder(std::int64_t every = 1);

    void add(const walk_point& point) override;

    std::uint64_t lines() const { return lines_; }
    const walk_point& first() const { return first_; }
    const walk_point& last() const { return last_; }
    const capital_extremes& extremes() const { return extremes_; }

    chart finish() const;

private:
    std::int64_t every_;
    std::uint64_t lines_ = 0;
    walk_point first_{};
    walk_point last_{};
    capital_extremes extremes_;
    m4_columns capital_;
    m4_columns loss_rate_;
    m4_columns drift_residual_;
    m4_columns window_rate_;
    std::vector<std::uint64_t> residual_counts_;
    loss_histogram histogram_;
};

}  // namespace plot_capital
