#include "martingale_odds/output/table_cells.h"

#include <algorithm>
#include <limits>

#include "martingale_odds/output/number_text.h"

namespace martingale::odds {
namespace {

table_cell whole(std::uint64_t value) { return {table_cell::kind::whole, value, 0, {}}; }
table_cell number(double value) { return {table_cell::kind::number, 0, value, {}}; }
table_cell text(std::string value) { return {table_cell::kind::text, 0, 0, std::move(value)}; }
// A chance: a number where its double holds it, else written from its logarithm (a number
// still), or the text "< 1e-308" where only that bound is known.
table_cell chance_cell(const chance& c) {
    if (c.log10) {
        return {table_cell::kind::written, 0, 0, chance_text(c)};
    }
    if (c.below_double && c.value < std::numeric_limits<double>::min()) {
        return text(chance_text(c));
    }
    return number(c.value);
}
table_cell infinite() { return {table_cell::kind::infinite, 0, 0, {}}; }

template <class value_type, class cell_of>
table_cell optional_cell(const std::optional<value_type>& value, cell_of make) {
    return value ? make(*value) : table_cell{};
}

table_cell quantile_cell(const std::optional<ruin_quantile>& quantile) {
    if (!quantile) {
        return {};
    }
    switch (quantile->what) {
        case ruin_quantile::kind::at:
            return whole(quantile->series);
        case ruin_quantile::kind::never:
            return infinite();
        case ruin_quantile::kind::beyond:
            return {table_cell::kind::beyond, quantile->series, 0, {}};
    }
    return {};
}

table_cell mean_cell(const std::optional<mean_to_ruin>& mean) {
    if (!mean) {
        return {};
    }
    return mean->what == mean_to_ruin::kind::finite ? number(mean->series) : infinite();
}

// The columns every table has, the players' estimates aside.
constexpr std::size_t fixed_columns = 20;

}  // namespace

std::vector<keyed_cell> row_cells(const answer_row& row, const answer_rows& all) {
    const table_rules& rules = row.rules;
    const exact_answer& exact = row.exact;
    const bool bankroll = rules.bankroll.has_value();
    std::vector<keyed_cell> cells{
        {"win", text(rules.win.spelling)},
        {"bets", whole(rules.bets)},
        {"bankroll", optional_cell(rules.bankroll, whole)},
        {"rule", bankroll ? text(rules.rule == ruin_rule::drawdown ? "drawdown" : "cover") : table_cell{}},
        {"series", optional_cell(rules.series, whole)},
        {"target", bankroll ? optional_cell(rules.target, whole) : table_cell{}},
        {"series_lost", chance_cell({exact.series_lost, exact.series_lost_log10})},
        {"mean_gain", number(exact.mean_gain)},
        {"ruin_within", exact.ruin_within
                            ? chance_cell({*exact.ruin_within, exact.ruin_within_log10, exact.ruin_within_below_double})
                            : table_cell{}},
        {"median_series_to_ruin", quantile_cell(exact.median_series_to_ruin)},
        {"quantile_90_series_to_ruin", quantile_cell(exact.quantile_90_series_to_ruin)},
        {"quantile_99_series_to_ruin", quantile_cell(exact.quantile_99_series_to_ruin)},
        {"mean_series_to_ruin", mean_cell(exact.mean_series_to_ruin)},
        {"target_first",
         exact.target_first ? chance_cell({*exact.target_first, exact.target_first_log10}) : table_cell{}},
        {"mean_series_to_end", optional_cell(exact.mean_series_to_end, number)},
        {"risk", row.smallest_bankroll ? optional_cell(all.risk, number) : table_cell{}},
        {"smallest_bankroll", optional_cell(row.smallest_bankroll, whole)},
        {"this_path_ruin_series", row.this_path ? whole(row.this_path->series) : table_cell{}},
        {"this_path_percentile",
         row.this_path ? optional_cell(row.this_path->sooner_than_percent, number) : table_cell{}},
        {"players", optional_cell(row.players, whole)},
    };
    for (const players_estimate& estimate : row.estimates) {
        cells.push_back({estimate.key + "_estimate", number(estimate.estimate)});
        cells.push_back({estimate.key + "_low", number(estimate.low)});
        cells.push_back({estimate.key + "_high", number(estimate.high)});
    }
    return cells;
}

std::vector<std::string> column_keys(const answer_rows& all) {
    std::vector<std::string> keys;
    for (const answer_row& row : all.rows) {
        std::size_t at = 0;  // where the next key of this row belongs among those gathered
        const std::vector<keyed_cell> cells = row_cells(row, all);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const keyed_cell& cell = cells[i];
            const auto found = std::find(keys.begin(), keys.end(), cell.key);
            if (found != keys.end()) {
                at = static_cast<std::size_t>(found - keys.begin()) + 1;
            } else if (i < fixed_columns || cell.cell.what != table_cell::kind::absent) {
                keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), cell.key);
                ++at;
            }
        }
    }
    return keys;
}

}  // namespace martingale::odds
