#pragma once

#include <cstddef>

#include "plot_capital/model/chart_model.h"
#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {

// The most bytes of gnuplot's data blocks (chart_script's data) for any input and any stride,
// reserved in the scratch folder before the input is read. At most four blocks of
// column_count columns of four points each (the capital, the rate, over long strides the
// capital less the drift line, and for a window its own rate), four of band_samples points
// (the fair band, the long-run rate and, for a rate far out, the band's two edges per 10,000),
// the distribution's residual_bins, the drift line's two and a bankroll's ruin; each point two
// numbers of at most 24 characters in their shortest form ("-2.2250738585072014e-308"), a
// blank and a line end. Over short strides a histogram takes the place of one column block: a
// row for each count a stride can lose, within twice the period's deviations, of two whole
// numbers and one real; fewer bytes than the block. Then the twelve blocks' heads and ends.
inline constexpr std::size_t max_point_bytes = 2 * 24 + 2;
inline constexpr std::size_t max_data_points =
    4 * 4 * chart_builder::column_count + 4 * chart_builder::band_samples + residual_bins + 2 + 1;
inline constexpr std::size_t max_histogram_rows =
    2 * static_cast<std::size_t>(highest_loss_deviation - lowest_loss_deviation) + 2;
inline constexpr std::size_t max_histogram_row_bytes = 20 + 1 + 20 + 1 + 24 + 1;
static_assert(max_histogram_rows * max_histogram_row_bytes < 4 * chart_builder::column_count * max_point_bytes);
inline constexpr std::size_t max_data_bytes = max_data_points * max_point_bytes + 12 * 32;

}  // namespace plot_capital
