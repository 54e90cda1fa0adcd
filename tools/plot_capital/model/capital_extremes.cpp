#include "plot_capital/model/capital_extremes.h"

namespace plot_capital {

void capital_extremes::add(const walk_point& point) {
    const capital_at here{point.capital, point.stream_line};
    if (empty_) {
        lowest_ = highest_ = fall_from_ = fall_to_ = here;
        empty_ = false;
        return;
    }
    if (here.capital < lowest_.capital) {
        lowest_ = here;
    }
    // The highest so far is where the largest fall ending here starts.
    if (highest_.capital - here.capital > largest_fall()) {
        fall_from_ = highest_;
        fall_to_ = here;
    }
    if (here.capital > highest_.capital) {
        highest_ = here;
    }
}

}  // namespace plot_capital
