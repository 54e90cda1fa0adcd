#pragma once

#include <vector>

#include "plot_capital/drawing/summary_rows.h"
#include "plot_capital/model/capital_extremes.h"

namespace plot_capital {

// The summary's rows on the lowest and highest capital and the largest fall: each amount
// exact, with the lines of the program's output it is found at.
std::vector<summary_row> extremes_rows(const capital_extremes& extremes);

}  // namespace plot_capital
