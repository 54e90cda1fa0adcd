#pragma once

#include <cstdint>
#include <string>

#include "plot_capital/vocabulary/bankroll_rule.h"

namespace plot_capital {

// Where a bankroll's ruin falls against the lines read: within them (from series 0 when
// they begin at the program's first line), before their first line, after their last, or
// never.
enum class ruin_place { in_input, before_input, after_input, never };

// A bankroll asked about, the level of capital whose reaching ruins it, and its ruin on this
// path.
struct bankroll_floor {
    std::int64_t bankroll = 0;
    bankroll_rule rule = bankroll_rule::drawdown;
    std::int64_t level = 0;  // -ruinous_drawdown(bankroll, rule)
    ruin_place place = ruin_place::never;
    // The ruin, but for never: after which series (numbered from 0, in decimal), at which
    // capital, the first line of the program's output after it, and the series played
    // through it, where the chart marks it (in_input only).
    std::string series_number;
    std::int64_t capital = 0;
    std::uint64_t line = 0;
    double series_played = 0;
};

}  // namespace plot_capital
