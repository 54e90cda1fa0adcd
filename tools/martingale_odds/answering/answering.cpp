#include "martingale_odds/answering/answering.h"

#include <cmath>

#include "martingale_odds/players/many_players.h"

namespace martingale::odds {
namespace {

// The players' estimates of `rules`, named after the output's keys.
std::vector<players_estimate> estimates_of(const player_estimates& found) {
    std::vector<players_estimate> estimates;
    const auto add = [&](const char* key, const auto& estimate, const auto& low, const auto& high) {
        if (estimate && low && high) {
            estimates.push_back(
                {key, static_cast<double>(*estimate), static_cast<double>(*low), static_cast<double>(*high)});
        }
    };
    add("ruin_within", found.ruin_within_estimate, found.ruin_within_low, found.ruin_within_high);
    add("median_series_to_ruin", found.median_series_to_ruin_estimate, found.median_series_to_ruin_low,
        found.median_series_to_ruin_high);
    add("quantile_90_series_to_ruin", found.quantile_90_series_to_ruin_estimate, found.quantile_90_series_to_ruin_low,
        found.quantile_90_series_to_ruin_high);
    add("quantile_99_series_to_ruin", found.quantile_99_series_to_ruin_estimate, found.quantile_99_series_to_ruin_low,
        found.quantile_99_series_to_ruin_high);
    add("mean_series_to_ruin", found.mean_series_to_ruin_estimate, found.mean_series_to_ruin_low,
        found.mean_series_to_ruin_high);
    add("target_first", found.target_first_estimate, found.target_first_low, found.target_first_high);
    add("mean_series_to_end", found.mean_series_to_end_estimate, found.mean_series_to_end_low,
        found.mean_series_to_end_high);
    return estimates;
}

}  // namespace

bool generator_plays(const table_rules& rules) {
    return rules.bankroll && rules.bets == 10 && rules.win.numerator <= UINT64_MAX / 2 &&
           rules.win.numerator * 2 == rules.win.denominator;
}

std::variant<std::optional<this_path_ruin>, refusal> this_path_ruin_of(const table_rules& rules,
                                                                       const generator_path& path) {
    // A cover player who cannot stake the first series is ruined at once, at series 0, on any path.
    const bool ruined_at_once = rules.rule == ruin_rule::cover && *rules.bankroll < series_loss(rules.bets);
    const std::optional<wide_series_number> series = ruined_at_once ? wide_series_number{0}
                                                     : rules.rule == ruin_rule::drawdown
                                                         ? path.drawdown_ruin_series(*rules.bankroll)
                                                         : path.cover_ruin_series(*rules.bankroll, rules.bets);
    if (!series) {
        return std::optional<this_path_ruin>{};
    }
    if (*series > UINT64_MAX) {
        return refusal{"this generator's path is ruined past series 2^64"};
    }
    const auto at = static_cast<std::uint64_t>(*series);
    // A ruin too far out for an exact chance is still given, without its place among players.
    const std::variant<double, refusal> ruined = ruin_probability_within(rules, at);
    this_path_ruin ruin{at, std::nullopt};
    if (const double* chance = std::get_if<double>(&ruined)) {
        ruin.sooner_than_percent = 100 * (1 - *chance);
    }
    return std::optional<this_path_ruin>{ruin};
}

std::vector<std::uint64_t> chart_series_up_to(std::uint64_t last, std::size_t points) {
    std::vector<std::uint64_t> series;
    const double span = std::log(static_cast<double>(last));
    for (std::size_t i = 0; i < points; ++i) {
        const double at = std::exp(span * static_cast<double>(i) / static_cast<double>(points - 1));
        const auto whole = std::min(last, static_cast<std::uint64_t>(std::llround(at)));
        if (series.empty() || whole > series.back()) {
            series.push_back(whole);
        }
    }
    if (series.back() != last) {
        series.push_back(last);
    }
    return series;
}

std::variant<answered, refusal> answer_request(const odds_request& asked,
                                               const std::vector<std::uint64_t>& chart_series) {
    answered result;
    result.answers.risk = asked.risk;
    std::optional<generator_path> path;
    bool first = true;
    for (const table_rules& rules : rule_sets(asked)) {
        answer_row row;
        row.rules = rules;
        std::variant<exact_answer, refusal> exact = answer_exactly(rules);
        if (const auto* why = std::get_if<refusal>(&exact)) {
            return *why;
        }
        row.exact = std::get<exact_answer>(exact);
        if (asked.risk) {
            const std::variant<std::uint64_t, refusal> smallest = smallest_bankroll(rules, *asked.risk);
            if (const auto* why = std::get_if<refusal>(&smallest)) {
                return *why;
            }
            row.smallest_bankroll = std::get<std::uint64_t>(smallest);
        }
        if (generator_plays(rules)) {
            if (!path) {
                path = generator_path::played();
                if (!path) {
                    return refusal{"this generator's period did not check out, so its path cannot be followed"};
                }
            }
            const auto ruin = this_path_ruin_of(rules, *path);
            if (const auto* why = std::get_if<refusal>(&ruin)) {
                return *why;
            }
            row.this_path = std::get<std::optional<this_path_ruin>>(ruin);
        }
        if (asked.players) {
            players_request request;
            request.players = *asked.players;
            request.seed = asked.seed.value_or(1);
            request.threads = asked.threads.value_or(0);
            request.chart_series = first ? chart_series : std::vector<std::uint64_t>{};
            const player_estimates found = estimate_from_players(rules, play_players(rules, request));
            row.players = found.players;
            row.estimates = estimates_of(found);
            if (first) {
                result.players_chart = found.chart;
            }
        }
        result.answers.rows.push_back(std::move(row));
        first = false;
    }
    return result;
}

}  // namespace martingale::odds
