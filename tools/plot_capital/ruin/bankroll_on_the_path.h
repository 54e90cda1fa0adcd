#pragma once

#include <cstdint>

#include "plot_capital/model/bankroll_floor.h"
#include "plot_capital/reading/walk_point.h"
#include "plot_capital/vocabulary/bankroll_rule.h"

namespace plot_capital {

// A bankroll of `bankroll` units under `rule` against the lines read from `first` to `last`:
// its level and where its ruin on this path falls (see path_ruin.h).
bankroll_floor bankroll_on_the_path(std::int64_t bankroll, bankroll_rule rule, const walk_point& first,
                                    const walk_point& last);

}  // namespace plot_capital
