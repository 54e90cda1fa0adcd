#include "martingale_odds/players/player_estimates.h"

#include <cmath>

#include "martingale_odds/players/order_statistic_interval.h"
#include "martingale_odds/players/wilson_interval.h"

namespace martingale::odds {

namespace {

struct quantile_estimate {
    std::optional<std::uint64_t> estimate;
    std::optional<std::uint64_t> low;
    std::optional<std::uint64_t> high;
};

// A quantile of the series of ruin among all players, those never ruined counted as ruined
// after every ruined one.
quantile_estimate ruin_quantile(const players_result& result, double share, double z) {
    const std::uint64_t ruined = result.counts.ruined;
    const quantile_ranks ranks = quantile_ranks_for(result.counts.players, share, z);
    const auto lower_end = [&](std::uint64_t rank) -> std::optional<std::uint64_t> {
        if (rank > ruined) {
            return std::nullopt;
        }
        return result.ruin_series.range_at_rank(rank).low;
    };
    const auto upper_end = [&](std::uint64_t rank) -> std::optional<std::uint64_t> {
        if (rank > ruined) {
            return std::nullopt;
        }
        return result.ruin_series.range_at_rank(rank).high;
    };
    return {lower_end(ranks.estimate), lower_end(ranks.low), upper_end(ranks.high)};
}

struct mean_estimate {
    double estimate = 0;
    double low = 0;
    double high = 0;
};

// The mean with a normal interval from exact sums; empty when the squares overflowed.
std::optional<mean_estimate> normal_mean(const wide_sum& sum, const wide_sum& square_sum, std::uint64_t count,
                                         double z) {
    if (count == 0 || sum.overflowed() || square_sum.overflowed()) {
        return std::nullopt;
    }
    const long double n = static_cast<long double>(count);
    const long double total = static_cast<long double>(sum.high()) * 0x1p64L + static_cast<long double>(sum.low());
    const long double squares =
        static_cast<long double>(square_sum.high()) * 0x1p64L + static_cast<long double>(square_sum.low());
    const long double mean = total / n;
    long double variance = count > 1 ? (squares - total * mean) / (n - 1) : 0.0L;
    if (variance < 0) {
        variance = 0;  // rounding, when every value is the same
    }
    const long double half_width = static_cast<long double>(z) * std::sqrt(variance / n);
    return mean_estimate{static_cast<double>(mean), static_cast<double>(mean - half_width),
                         static_cast<double>(mean + half_width)};
}

}  // namespace

player_estimates estimate_from_players(const table_rules& rules, const players_result& result, double z) {
    const player_counts& counts = result.counts;
    player_estimates estimates;
    estimates.players = counts.players;
    if (counts.players == 0) {
        return estimates;
    }
    if (rules.bankroll) {
        const probability_interval ruin = wilson_interval(counts.ruined, counts.players, z);
        estimates.ruin_within_estimate = ruin.estimate;
        estimates.ruin_within_low = ruin.low;
        estimates.ruin_within_high = ruin.high;

        const quantile_estimate median = ruin_quantile(result, 0.5, z);
        estimates.median_series_to_ruin_estimate = median.estimate;
        estimates.median_series_to_ruin_low = median.low;
        estimates.median_series_to_ruin_high = median.high;
        const quantile_estimate ninety = ruin_quantile(result, 0.9, z);
        estimates.quantile_90_series_to_ruin_estimate = ninety.estimate;
        estimates.quantile_90_series_to_ruin_low = ninety.low;
        estimates.quantile_90_series_to_ruin_high = ninety.high;
        const quantile_estimate ninety_nine = ruin_quantile(result, 0.99, z);
        estimates.quantile_99_series_to_ruin_estimate = ninety_nine.estimate;
        estimates.quantile_99_series_to_ruin_low = ninety_nine.low;
        estimates.quantile_99_series_to_ruin_high = ninety_nine.high;

        if (counts.ruined == counts.players) {
            if (const auto mean =
                    normal_mean(counts.ruin_series_sum, counts.ruin_series_square_sum, counts.ruined, z)) {
                estimates.mean_series_to_ruin_estimate = mean->estimate;
                estimates.mean_series_to_ruin_low = mean->low;
                estimates.mean_series_to_ruin_high = mean->high;
            }
        }
    }
    if (rules.target) {
        const probability_interval target = wilson_interval(counts.target_reached, counts.players, z);
        estimates.target_first_estimate = target.estimate;
        estimates.target_first_low = target.low;
        estimates.target_first_high = target.high;
    }
    if (const auto mean = normal_mean(counts.end_series_sum, counts.end_series_square_sum, counts.players, z)) {
        estimates.mean_series_to_end_estimate = mean->estimate;
        estimates.mean_series_to_end_low = mean->low;
        estimates.mean_series_to_end_high = mean->high;
    }
    for (std::size_t point = 0; point < counts.chart_series.size(); ++point) {
        const probability_interval playing =
            wilson_interval(counts.players - counts.stopped_by(point), counts.players, z);
        const probability_interval ruined = wilson_interval(counts.ruined_by(point), counts.players, z);
        estimates.chart.push_back({counts.chart_series[point], playing.estimate, playing.low, playing.high,
                                   ruined.estimate, ruined.low, ruined.high});
    }
    return estimates;
}

}  // namespace martingale::odds
