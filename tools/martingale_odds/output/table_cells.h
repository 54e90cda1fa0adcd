#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "martingale_odds/output/answer_rows.h"

namespace martingale::odds {

// One value of a rule set's row as the table forms (CSV, JSON) write it.
struct table_cell {
    enum class kind {
        absent,    // does not apply to this rule set
        whole,     // a whole number
        number,    // a figure, to 10 significant digits
        text,      // a string
        infinite,  // a mean or median that is not finite
        beyond,    // a series past the last one searched, `whole`
        written,   // a figure already written out in `text`: a chance beyond a double's range
    };
    kind what = kind::absent;
    std::uint64_t whole = 0;
    double number = 0;
    std::string text;
};

// A column's key and its cell.
struct keyed_cell {
    std::string key;
    table_cell cell;
};

// The cells of `row`, in the columns' order: win, bets, bankroll, rule, series, target,
// series_lost, mean_gain, ruin_within, median_series_to_ruin, quantile_90_series_to_ruin,
// quantile_99_series_to_ruin, mean_series_to_ruin,
// target_first, mean_series_to_end, risk, smallest_bankroll, this_path_ruin_series,
// this_path_percentile, players, and then <key>_estimate, <key>_low and <key>_high for each
// estimate of the players.
std::vector<keyed_cell> row_cells(const answer_row& row, const answer_rows& all);

// A table's header: the keys of the columns every row has, win to players, and of every
// players' estimate that some row has, in the columns' order.
std::vector<std::string> column_keys(const answer_rows& all);

}  // namespace martingale::odds
