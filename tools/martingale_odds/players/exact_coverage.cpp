#include "martingale_odds/players/exact_coverage.h"

#include "martingale_odds/players/wilson_interval.h"

namespace martingale::odds {

namespace {

std::optional<bool> covers(const std::optional<double>& exact, const std::optional<double>& low,
                           const std::optional<double>& high) {
    if (!exact || !low || !high) {
        return std::nullopt;
    }
    return within(*exact, *low, *high);
}

}  // namespace

std::optional<bool> quantile_covers(const std::optional<ruin_quantile>& exact, const std::optional<std::uint64_t>& low,
                                    const std::optional<std::uint64_t>& high, std::optional<std::uint64_t> horizon) {
    if (!exact) {
        return std::nullopt;
    }
    if (exact->what != ruin_quantile::kind::at) {
        return !high;  // never, or later than any series searched: no player rank reaches it
    }
    // An empty low end: that rank was still unruined at the horizon, so the interval starts
    // after it; without a horizon, after every series.
    const bool above_low = low ? *low <= exact->series : horizon && exact->series > *horizon;
    const bool below_high = !high || exact->series <= *high;
    return above_low && below_high;
}

exact_coverage coverage_of(const table_rules& rules, const player_estimates& estimates, const exact_answer& exact) {
    exact_coverage coverage;
    coverage.ruin_within = covers(exact.ruin_within, estimates.ruin_within_low, estimates.ruin_within_high);
    if (!rules.series) {
        coverage.target_first = covers(exact.target_first, estimates.target_first_low, estimates.target_first_high);
        coverage.mean_series_to_end =
            covers(exact.mean_series_to_end, estimates.mean_series_to_end_low, estimates.mean_series_to_end_high);
    }
    coverage.median_series_to_ruin = quantile_covers(exact.median_series_to_ruin, estimates.median_series_to_ruin_low,
                                                     estimates.median_series_to_ruin_high, rules.series);
    coverage.quantile_90_series_to_ruin =
        quantile_covers(exact.quantile_90_series_to_ruin, estimates.quantile_90_series_to_ruin_low,
                        estimates.quantile_90_series_to_ruin_high, rules.series);
    coverage.quantile_99_series_to_ruin =
        quantile_covers(exact.quantile_99_series_to_ruin, estimates.quantile_99_series_to_ruin_low,
                        estimates.quantile_99_series_to_ruin_high, rules.series);
    if (exact.mean_series_to_ruin && exact.mean_series_to_ruin->what == mean_to_ruin::kind::finite) {
        coverage.mean_series_to_ruin = covers(exact.mean_series_to_ruin->series, estimates.mean_series_to_ruin_low,
                                              estimates.mean_series_to_ruin_high);
    }
    return coverage;
}

}  // namespace martingale::odds
