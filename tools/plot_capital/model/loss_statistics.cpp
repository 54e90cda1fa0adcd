#include "plot_capital/model/loss_statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace plot_capital {

double binomial_chance(std::int64_t k) {
    const auto n = static_cast<double>(report_interval);
    const auto x = static_cast<double>(k);
    const double log_choose = std::lgamma(n + 1) - std::lgamma(x + 1) - std::lgamma(n - x + 1);
    return std::exp(log_choose + x * std::log(lost_series_chance) + (n - x) * std::log1p(-lost_series_chance));
}

double losses_z_score(double losses, double series_played) {
    const double p = lost_series_chance;
    return (losses - series_played * p) / std::sqrt(series_played * p * (1 - p));
}

std::uint64_t loss_histogram::total() const {
    return std::accumulate(counts_.begin(), counts_.end(), std::uint64_t{0});
}

std::int64_t loss_histogram::highest_seen() const {
    for (auto k = static_cast<std::int64_t>(counts_.size()) - 1; k >= 0; --k) {
        if (counts_[static_cast<std::size_t>(k)] != 0) {
            return k;
        }
    }
    return -1;
}

std::vector<histogram_row> histogram_rows(const loss_histogram& histogram) {
    const auto total = static_cast<double>(histogram.total());
    std::int64_t tail = static_cast<std::int64_t>(expected_losses_per_line);
    while (tail < report_interval && total * binomial_chance(tail) >= 0.5) {
        ++tail;
    }
    const std::int64_t last = std::max(tail, histogram.highest_seen());
    std::vector<histogram_row> rows;
    for (std::int64_t k = 0; k <= last; ++k) {
        rows.push_back({k, histogram.count(k), total * binomial_chance(k)});
    }
    return rows;
}

}  // namespace plot_capital
