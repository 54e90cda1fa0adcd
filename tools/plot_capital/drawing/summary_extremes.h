#pragma once

#include <string>

#include "plot_capital/model/capital_extremes.h"

namespace plot_capital {

// The summary's lines on the lowest and highest capital and the largest fall, aligned with
// its other lines: each amount exact, with the lines of the program's output it is found at.
std::string extremes_text(const capital_extremes& extremes);

}  // namespace plot_capital
