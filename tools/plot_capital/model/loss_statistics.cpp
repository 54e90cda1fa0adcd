#include "plot_capital/model/loss_statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace plot_capital {

double binomial_chance(std::int64_t k, std::int64_t series) {
    const auto n = static_cast<double>(series);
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

loss_histogram::loss_histogram(std::int64_t series)
    : series_(series),
      possible_(stride_losses(series)),
      counts_(static_cast<std::size_t>(possible_.most - possible_.fewest + 1)) {}

std::int64_t loss_histogram::lowest_seen() const {
    const auto first = std::find_if(counts_.begin(), counts_.end(), [](std::uint64_t n) { return n != 0; });
    return possible_.fewest + (first - counts_.begin());
}

std::int64_t loss_histogram::highest_seen() const {
    const auto last = std::find_if(counts_.rbegin(), counts_.rend(), [](std::uint64_t n) { return n != 0; });
    return possible_.most - (last - counts_.rbegin());
}

std::vector<histogram_row> histogram_rows(const loss_histogram& histogram) {
    const auto total = static_cast<double>(histogram.total());
    const loss_range& possible = histogram.possible();
    const auto expected = [&](std::int64_t k) { return total * binomial_chance(k, histogram.series()); };
    const auto mean = static_cast<std::int64_t>(static_cast<double>(histogram.series()) * lost_series_chance);
    std::int64_t upper = std::clamp(mean, possible.fewest, possible.most);
    while (upper < possible.most && expected(upper) >= 0.5) {
        ++upper;
    }
    std::int64_t lower = std::clamp(mean, possible.fewest, possible.most);
    while (histogram.series() != report_interval && lower > possible.fewest && expected(lower) >= 0.5) {
        --lower;
    }
    const std::int64_t first =
        histogram.series() == report_interval ? possible.fewest : std::min(lower, histogram.lowest_seen());
    const std::int64_t last = std::max(upper, histogram.highest_seen());
    std::vector<histogram_row> rows;
    for (std::int64_t k = first; k <= last; ++k) {
        rows.push_back({k, histogram.count(k), expected(k)});
    }
    return rows;
}

}  // namespace plot_capital
