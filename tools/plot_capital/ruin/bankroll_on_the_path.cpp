#include "plot_capital/ruin/bankroll_on_the_path.h"

#include "plot_capital/ruin/path_ruin.h"

namespace plot_capital {

bankroll_floor bankroll_on_the_path(std::int64_t bankroll, bankroll_rule rule, const walk_point& first,
                                    const walk_point& last) {
    bankroll_floor floor;
    floor.bankroll = bankroll;
    floor.rule = rule;
    const std::int64_t drawdown = ruinous_drawdown(bankroll, rule);
    floor.level = -drawdown;
    const std::optional<path_ruin> ruin = ruin_on_the_path(drawdown);
    if (!ruin) {
        return floor;
    }
    floor.series_number = ruin->series_number;
    floor.capital = ruin->capital;
    floor.line = ruin->line;
    if (!ruin->series_in_64_bits || *ruin->series_in_64_bits >= static_cast<std::uint64_t>(last.series_played)) {
        floor.place = ruin_place::after_input;
        return floor;
    }
    const auto played = static_cast<std::int64_t>(*ruin->series_in_64_bits) + 1;
    floor.series_played = static_cast<double>(played);
    // Lines from the program's first hold the walk from series 0; a later first line, only from there.
    floor.place =
        first.stream_line == 1 || played >= first.series_played ? ruin_place::in_input : ruin_place::before_input;
    return floor;
}

}  // namespace plot_capital
