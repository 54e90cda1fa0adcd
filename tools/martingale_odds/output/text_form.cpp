#include "martingale_odds/output/text_form.h"

#include <cstdint>

#include "martingale_odds/output/number_text.h"

namespace martingale::odds {
namespace {

constexpr std::size_t label_width = 28;

class text_block {
public:
    void line(const std::string& label, const std::string& value) {
        text_ += label;
        text_.append(label.size() < label_width ? label_width - label.size() : 1, ' ');
        text_ += value + "\n";
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

std::string probability_text(const chance& c) {
    const std::string one_in = one_in_text(c);
    return one_in.empty() ? chance_text(c) : chance_text(c) + " (" + one_in + ")";
}

std::string series_count(std::uint64_t series) { return std::to_string(series) + " series"; }

std::string rule_text(const table_rules& rules) {
    const std::uint64_t bankroll = *rules.bankroll;
    if (rules.rule == ruin_rule::drawdown) {
        return std::to_string(bankroll) + " units, ruined once the capital is -" + std::to_string(bankroll) +
               " or lower (drawdown)";
    }
    return std::to_string(bankroll) + " units, ruined once what is left cannot stake a whole series of " +
           std::to_string(series_loss(rules.bets)) + " (cover)";
}

std::string quantile_text(const ruin_quantile& quantile) {
    switch (quantile.what) {
        case ruin_quantile::kind::at:
            return std::to_string(quantile.series);
        case ruin_quantile::kind::never:
            return "never: fewer players than that are ever ruined";
        case ruin_quantile::kind::beyond:
            return "beyond series " + std::to_string(quantile.series);
    }
    return {};
}

std::string mean_text(const mean_to_ruin& mean) {
    switch (mean.what) {
        case mean_to_ruin::kind::finite:
            return number_text(mean.series);
        case mean_to_ruin::kind::infinite:
            return "infinite: ruin is certain, but its mean time is not finite";
        case mean_to_ruin::kind::ruin_not_certain:
            return "infinite: some players are never ruined";
    }
    return {};
}

// The players' estimate of `key`, if they made one, under the exact answer.
void estimate_line(text_block& block, const answer_row& row, const std::string& key) {
    for (const players_estimate& estimate : row.estimates) {
        if (estimate.key != key) {
            continue;
        }
        std::string value = number_text(estimate.estimate) + " (95% interval " + number_text(estimate.low) + " to " +
                            number_text(estimate.high) + ")";
        if (const auto exact = exact_value(row, key)) {
            value += *exact >= estimate.low && *exact <= estimate.high ? ": the exact answer lies within it"
                                                                       : ": the exact answer lies outside it";
        }
        block.line("  " + std::to_string(*row.players) + " players", value);
    }
}

std::string row_text(const answer_row& row, const answer_rows& all) {
    const table_rules& rules = row.rules;
    const exact_answer& exact = row.exact;
    text_block block;
    block.line("win", rules.win.spelling + ": " + std::to_string(rules.win.numerator) + "/" +
                          std::to_string(rules.win.denominator) + " a bet");
    block.line("bets", std::to_string(rules.bets) + " at most a series, staking 1 to " +
                           std::to_string(series_loss(rules.bets) / 2 + 1) + " units; a lost series costs " +
                           std::to_string(series_loss(rules.bets)));
    if (rules.bankroll) {
        block.line("bankroll", rule_text(rules));
    }
    if (rules.series) {
        block.line("series", std::to_string(*rules.series));
    }
    if (rules.bankroll && rules.target) {
        block.line("target", std::string("+").append(std::to_string(*rules.target)).append(" units"));
    }
    block.line("series lost", probability_text({exact.series_lost, exact.series_lost_log10}));
    estimate_line(block, row, "series_lost");
    block.line("mean gain", number_text(exact.mean_gain) + " units a series");
    estimate_line(block, row, "mean_gain");
    if (exact.ruin_within) {
        block.line("ruined within " + series_count(*rules.series),
                   probability_text({*exact.ruin_within, exact.ruin_within_log10, exact.ruin_within_below_double}));
        estimate_line(block, row, "ruin_within");
    }
    if (exact.median_series_to_ruin) {
        block.line("median series of ruin", quantile_text(*exact.median_series_to_ruin));
        estimate_line(block, row, "median_series_to_ruin");
    }
    if (exact.quantile_90_series_to_ruin) {
        block.line("90% ruined by series", quantile_text(*exact.quantile_90_series_to_ruin));
        estimate_line(block, row, "quantile_90_series_to_ruin");
    }
    if (exact.quantile_99_series_to_ruin) {
        block.line("99% ruined by series", quantile_text(*exact.quantile_99_series_to_ruin));
        estimate_line(block, row, "quantile_99_series_to_ruin");
    }
    if (exact.mean_series_to_ruin) {
        block.line("mean series of ruin", mean_text(*exact.mean_series_to_ruin));
        estimate_line(block, row, "mean_series_to_ruin");
    }
    if (exact.target_first) {
        block.line("target first", probability_text({*exact.target_first, exact.target_first_log10}));
        estimate_line(block, row, "target_first");
    }
    if (exact.mean_series_to_end) {
        block.line("mean series to end", number_text(*exact.mean_series_to_end) + " series");
        estimate_line(block, row, "mean_series_to_end");
    }
    if (row.smallest_bankroll && all.risk) {
        block.line("smallest bankroll", std::to_string(*row.smallest_bankroll) + " units: ruined within " +
                                            series_count(*rules.series) + " at most " + number_text(*all.risk));
    }
    if (row.this_path) {
        const auto& percent = row.this_path->sooner_than_percent;
        block.line("this generator's path", "ruined at series " + std::to_string(row.this_path->series) +
                                                (percent ? ", sooner than " + number_text(*percent) + "% of players"
                                                         : ", too far out to place among all players exactly"));
    }
    return block.text();
}

}  // namespace

std::string text_form(const answer_rows& answers) {
    std::string text;
    for (const answer_row& row : answers.rows) {
        if (!text.empty()) {
            text += '\n';
        }
        text += row_text(row, answers);
    }
    return text;
}

}  // namespace martingale::odds
