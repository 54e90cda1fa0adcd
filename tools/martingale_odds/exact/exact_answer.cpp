#include "martingale_odds/exact/exact_answer.h"

#include <cmath>
#include <limits>

#include "ladder_heights.h"
#include "quantile_search.h"
#include "ruin_within.h"
#include "series_figures.h"
#include "series_odds.h"
#include "target_odds.h"

namespace martingale::odds {
namespace {

const char* const too_long =
    "this needs more work than an exact answer is given; try fewer series or a smaller bankroll";

// The cover rule at B is the drawdown rule at B - 2^N + 2; empty when B < 2^N - 1, where the
// player is ruined at once.
std::optional<std::uint64_t> drawdown_bankroll(const table_rules& rules, std::uint64_t bankroll) {
    if (rules.rule == ruin_rule::drawdown) return bankroll;
    const std::uint64_t loss = series_loss(rules.bets);
    if (bankroll < loss) return std::nullopt;
    return bankroll - loss + 1;
}

// log10 of a chance given by its natural logarithm, where the chance itself is too small for
// a double to carry in full.
std::optional<double> log10_where_tiny(double log_chance) {
    constexpr double ln_10 = 2.302585092994045684;
    if (log_chance == -std::numeric_limits<double>::infinity()) return std::nullopt;  // 0 itself
    if (log_chance >= std::log(std::numeric_limits<double>::min())) return std::nullopt;
    return log_chance / ln_10;
}

}  // namespace

std::variant<exact_answer, refusal> answer_exactly(const table_rules& rules) {
    if (auto fault = rules_fault(rules)) return refusal{*fault};
    const series_odds odds = series_odds_of(rules.win, rules.bets);
    const series_figures figures = series_figures_of(odds);
    exact_answer answer;
    answer.series_lost = figures.lost;
    answer.series_lost_log10 = log10_where_tiny(odds.log_lost);
    answer.series_lost_one_in = figures.lost_one_in;
    answer.mean_gain = figures.mean_gain;
    answer.gain_deviation = figures.gain_deviation;
    answer.mean_bets = figures.mean_bets;
    answer.mean_stake = figures.mean_stake;
    answer.edge_per_unit_staked = figures.edge_per_unit_staked;
    if (!rules.bankroll) return answer;
    const auto bankroll = drawdown_bankroll(rules, *rules.bankroll);
    if (!bankroll) {  // ruined at series 0
        if (rules.series) answer.ruin_within = 1;
        if (rules.target) {
            answer.target_first = 0;
            answer.mean_series_to_end = 0;
        } else {
            const ruin_quantile at_once{ruin_quantile::kind::at, 0};
            answer.median_series_to_ruin = answer.quantile_90_series_to_ruin = answer.quantile_99_series_to_ruin =
                at_once;
            answer.mean_series_to_ruin = mean_to_ruin{mean_to_ruin::kind::finite, 0};
        }
        return answer;
    }
    if (rules.target) {
        const auto reached = target_odds(odds, *bankroll, *rules.target);
        if (!reached) return refusal{too_long};
        answer.target_first = reached->target_first;
        answer.target_first_log10 = log10_where_tiny(reached->log_target_first);
        answer.mean_series_to_end = reached->mean_series_to_end;
        if (!reached->mean_series_to_end) answer.left_out.push_back(std::string("mean_series_to_end: ") + too_long);
        if (rules.series) {
            answer.ruin_within = ruin_before_target_within(odds, *bankroll, *rules.target, *rules.series);
            if (!answer.ruin_within) answer.left_out.push_back(std::string("ruin_within: ") + too_long);
            // Ruin is possible within the horizon when that many series lost in a row ruin.
            const std::uint64_t fall = odds.span - 1;
            const bool possible = *rules.series >= (*bankroll + fall - 1) / fall;
            if (answer.ruin_within && possible && *answer.ruin_within < std::numeric_limits<double>::min())
                answer.ruin_within_below_double = true;
        }
        return answer;
    }
    if (rules.series) {
        const auto log_ruined = drawdown_log_ruin_within(odds, *bankroll, *rules.series);
        if (!log_ruined) return refusal{too_long};
        answer.ruin_within = std::exp(*log_ruined);
        answer.ruin_within_log10 = log10_where_tiny(*log_ruined);
    }
    double ever = 1;
    if (odds.against_player > 0) {
        if (const auto ladders = ruin_ever(odds, *bankroll)) {
            // Wald: E[Y at ruin] = (M q - 1) E[series to ruin].
            answer.mean_series_to_ruin =
                mean_to_ruin{mean_to_ruin::kind::finite, ladders->mean_final_drop / odds.drift};
        } else {
            answer.left_out.push_back(std::string("mean_series_to_ruin: ") + too_long);
        }
    } else if (odds.against_player == 0) {
        answer.mean_series_to_ruin = mean_to_ruin{mean_to_ruin::kind::infinite, 0};
    } else {
        const auto ladders = ruin_ever(odds, *bankroll);
        if (!ladders) return refusal{too_long};
        ever = ladders->ever;
        answer.mean_series_to_ruin = mean_to_ruin{mean_to_ruin::kind::ruin_not_certain, 0};
    }
    const std::pair<std::optional<ruin_quantile>*, double> quantiles[] = {{&answer.median_series_to_ruin, 0.5},
                                                                          {&answer.quantile_90_series_to_ruin, 0.9},
                                                                          {&answer.quantile_99_series_to_ruin, 0.99}};
    quantile_search search(odds, *bankroll, ever);
    for (const auto& [field, share] : quantiles) *field = search.first_reaching(share);
    return answer;
}

std::variant<double, refusal> ruin_probability_within(const table_rules& rules, std::uint64_t series) {
    if (auto fault = rules_fault(rules)) return refusal{*fault};
    if (!rules.bankroll) return refusal{"the chance of ruin needs a bankroll"};
    const auto bankroll = drawdown_bankroll(rules, *rules.bankroll);
    if (!bankroll) return 1.0;
    const auto ruined = drawdown_ruin_within(series_odds_of(rules.win, rules.bets), *bankroll, series);
    if (!ruined) return refusal{too_long};
    return *ruined;
}

std::variant<std::uint64_t, refusal> smallest_bankroll(const table_rules& rules, double risk) {
    table_rules checked = rules;
    checked.bankroll.reset();
    if (auto fault = rules_fault(checked)) return refusal{*fault};
    if (!(risk > 0 && risk < 1)) return refusal{"the risk must lie strictly between 0 and 1"};
    const series_odds odds = series_odds_of(rules.win, rules.bets);
    if (!rules.series && odds.against_player >= 0)
        return refusal{"without a horizon ruin is certain at this table, whatever the bankroll"};
    // The chance of ruin for a drawdown bankroll b; it never rises as b grows.
    std::optional<refusal> refused;
    const auto risk_of = [&](std::uint64_t b) -> double {
        if (rules.series) {
            const auto ruined = drawdown_ruin_within(odds, b, *rules.series);
            if (ruined) return *ruined;
        } else if (const auto ladders = ruin_ever(odds, b)) {
            return ladders->ever;
        }
        refused = refusal{too_long};
        return 0;
    };
    const std::uint64_t shift = rules.rule == ruin_rule::cover ? series_loss(rules.bets) - 1 : 0;
    const std::uint64_t most = largest_bankroll - shift;
    // Doubling from 1 to a bankroll that keeps the risk, then halving the interval.
    std::uint64_t low = 0, high = 1;  // risk_of(low) > risk or low = 0
    for (;;) {
        const double chance = risk_of(high);
        if (refused) return *refused;
        if (chance <= risk) break;
        if (high == most)
            return refusal{"no bankroll up to " + std::to_string(largest_bankroll) + " units keeps the risk that low"};
        low = high;
        high = std::min(2 * high, most);
    }
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        const double chance = risk_of(middle);
        if (refused) return *refused;
        (chance <= risk ? high : low) = middle;
    }
    return high + shift;
}

}  // namespace martingale::odds
