#include "martingale_odds/output/answer_rows.h"

namespace martingale::odds {

std::optional<double> exact_value(const answer_row& row, const std::string& key) {
    const exact_answer& exact = row.exact;
    if (key == "series_lost") {
        return exact.series_lost;
    }
    if (key == "mean_gain") {
        return exact.mean_gain;
    }
    if (key == "ruin_within") {
        return exact.ruin_within;
    }
    if (key == "target_first") {
        return exact.target_first;
    }
    if (key == "mean_series_to_end") {
        return exact.mean_series_to_end;
    }
    if (key == "mean_series_to_ruin" && exact.mean_series_to_ruin &&
        exact.mean_series_to_ruin->what == mean_to_ruin::kind::finite) {
        return exact.mean_series_to_ruin->series;
    }
    const std::optional<ruin_quantile>* quantile =
        key == "median_series_to_ruin"        ? &exact.median_series_to_ruin
        : key == "quantile_90_series_to_ruin" ? &exact.quantile_90_series_to_ruin
        : key == "quantile_99_series_to_ruin" ? &exact.quantile_99_series_to_ruin
                                              : nullptr;
    if (quantile != nullptr && *quantile && (*quantile)->what == ruin_quantile::kind::at) {
        return static_cast<double>((*quantile)->series);
    }
    return std::nullopt;
}

}  // namespace martingale::odds
