#include "plot_capital/model/capital_lines.h"

#include <cmath>

#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {

double fair_band(double series_played) { return 2 * std::sqrt(series_variance * series_played); }

double drift_line(double series_played) {
    return static_cast<double>(period_capital_change) * series_played / static_cast<double>(period_series);
}

}  // namespace plot_capital
