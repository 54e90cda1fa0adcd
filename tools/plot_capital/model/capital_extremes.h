#pragma once

#include <cstdint>

#include "plot_capital/reading/walk_point.h"

namespace plot_capital {

// The capital at one line of the program's output.
struct capital_at {
    std::int64_t capital = 0;
    std::int64_t stream_line = 0;

    friend bool operator==(const capital_at&, const capital_at&) = default;
};

// The lowest and highest capital of the lines read and the largest fall from a high to a
// later low, each with its lines, kept exactly from every line (not from the chart's columns,
// which merge lines). Where a figure is reached more than once, its first line is kept.
class capital_extremes {
public:
    void add(const walk_point& point);

    const capital_at& lowest() const { return lowest_; }
    const capital_at& highest() const { return highest_; }
    // The largest fall: the high it starts from and the low it reaches. Both are the first
    // line when the capital never falls below an earlier high.
    const capital_at& fall_from() const { return fall_from_; }
    const capital_at& fall_to() const { return fall_to_; }
    std::int64_t largest_fall() const { return fall_from_.capital - fall_to_.capital; }

private:
    bool empty_ = true;
    capital_at lowest_;
    capital_at highest_;
    capital_at fall_from_;
    capital_at fall_to_;
};

}  // namespace plot_capital
