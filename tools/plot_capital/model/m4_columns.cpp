#include "plot_capital/model/m4_columns.h"

#include <algorithm>
#include <cmath>

namespace plot_capital {

m4_columns::m4_columns(std::size_t column_count, double first_width)
    : columns_(column_count), filled_(column_count), width_(first_width) {}

void m4_columns::add(double position, chart_point point) {
    if (used_ == 0) {
        origin_ = position;
    }
    auto index = static_cast<std::size_t>(std::floor((position - origin_) / width_));
    while (index >= columns_.size()) {
        merge_pairs();
        index = static_cast<std::size_t>(std::floor((position - origin_) / width_));
    }
    column& c = columns_[index];
    if (!filled_[index]) {
        c = {point, point, point, point};
        filled_[index] = true;
        used_ = index + 1;
        return;
    }
    c.last = point;
    if (point.y < c.lowest.y) {
        c.lowest = point;
    }
    if (point.y > c.highest.y) {
        c.highest = point;
    }
}

m4_columns::column m4_columns::merged(const column& left, const column& right) {
    return {left.first, right.last, right.lowest.y < left.lowest.y ? right.lowest : left.lowest,
            right.highest.y > left.highest.y ? right.highest : left.highest};
}

// Column 2i and 2i+1 become column i, twice as wide: the same origin, so every point
// still falls in the column its position gives.
void m4_columns::merge_pairs() {
    const std::size_t half = columns_.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
        const std::size_t left = 2 * i;
        const std::size_t right = left + 1;
        if (filled_[left] && filled_[right]) {
            columns_[i] = merged(columns_[left], columns_[right]);
        } else if (filled_[left] || filled_[right]) {
            columns_[i] = columns_[filled_[left] ? left : right];
        }
        filled_[i] = filled_[left] || filled_[right];
    }
    std::fill(filled_.begin() + static_cast<std::ptrdiff_t>(half), filled_.end(), false);
    used_ = (used_ + 1) / 2;
    width_ *= 2;
}

std::vector<chart_point> m4_columns::points() const {
    std::vector<chart_point> kept;
    for (std::size_t i = 0; i < used_; ++i) {
        if (!filled_[i]) {
            continue;
        }
        chart_point four[] = {columns_[i].first, columns_[i].lowest, columns_[i].highest, columns_[i].last};
        std::sort(std::begin(four), std::end(four), [](const auto& a, const auto& b) { return a.x < b.x; });
        for (const chart_point& p : four) {
            if (kept.empty() || kept.back().x != p.x) {
                kept.push_back(p);
            }
        }
    }
    return kept;
}

}  // namespace plot_capital
