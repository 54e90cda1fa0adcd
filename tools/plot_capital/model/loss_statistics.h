#pragma once

#include <cstdint>
#include <vector>

#include "plot_capital/reading/stride_losses.h"
#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {

// Lost series per report_interval series of a fair game: Binomial(10,000, 2^-10).
inline constexpr double expected_losses_per_line = static_cast<double>(report_interval) * lost_series_chance;

// Where this generator's rate of lost series per 10,000 goes over many periods:
// 10,000 * 1,049,663 / 1,074,791,487 = 9.76620, slightly above the fair 9.765625.
inline constexpr double long_run_losses_per_line =
    static_cast<double>(report_interval) * static_cast<double>(period_losses) / static_cast<double>(period_series);

// P(k lost series among `series`) in a fair game.
double binomial_chance(std::int64_t k, std::int64_t series = report_interval);

// How far `losses` among `series_played` series is from the fair expectation, in standard
// deviations of the binomial count: (losses - n p) / sqrt(n p (1 - p)). It is also how far the
// rate losses * 10,000 / n is from 10,000 p in units of its own sigma 10,000 sqrt(p (1 - p) / n).
double losses_z_score(double losses, double series_played);

// The distribution of the lost series between consecutive lines, `series` series apart:
// one count for each number this generator can lose over that many (stride_losses), so
// memory stays fixed.
class loss_histogram {
public:
    explicit loss_histogram(std::int64_t series = report_interval);

    void add(std::int64_t lost_between_lines) { ++counts_[index(lost_between_lines)]; }
    std::uint64_t count(std::int64_t lost) const { return counts_[index(lost)]; }
    std::uint64_t total() const;
    std::int64_t series() const { return series_; }
    const loss_range& possible() const { return possible_; }
    std::int64_t lowest_seen() const;   // possible().most + 1 when empty
    std::int64_t highest_seen() const;  // possible().fewest - 1 when empty

private:
    std::size_t index(std::int64_t lost) const { return static_cast<std::size_t>(lost - possible_.fewest); }

    std::int64_t series_;
    loss_range possible_;
    std::vector<std::uint64_t> counts_;
};

struct histogram_row {
    std::int64_t lost;   // lost series between two lines
    std::uint64_t seen;  // intervals with that many
    double expected;     // intervals a fair game gives: total * binomial_chance(lost)

    friend bool operator==(const histogram_row&, const histogram_row&) = default;
};

// One row per count from past both the lowest seen and the fair game's lower tail (where
// fewer than half an interval is expected; from 0 between single lines, as every count
// from none up is one a line can show) to past both the highest seen and the upper tail,
// within what this generator can lose.
std::vector<histogram_row> histogram_rows(const loss_histogram& histogram);

}  // namespace plot_capital
