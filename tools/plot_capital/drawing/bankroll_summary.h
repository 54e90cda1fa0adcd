#pragma once

#include <vector>

#include "plot_capital/drawing/summary_rows.h"
#include "plot_capital/model/bankroll_floor.h"
#include "plot_capital/model/capital_extremes.h"

namespace plot_capital {

// The summary's rows on a bankroll asked about: what ruins it, and its ruin on this path with
// the series, the capital and the first line after it; or, where the lines read end first,
// that it lasted them and by how much, at their lowest capital.
std::vector<summary_row> bankroll_rows(const bankroll_floor& floor, const capital_extremes& extremes);

}  // namespace plot_capital
