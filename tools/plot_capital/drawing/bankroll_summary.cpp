#include "plot_capital/drawing/bankroll_summary.h"

#include <string>

#include "plot_capital/drawing/number_form.h"

namespace plot_capital {

namespace {

std::string amount(std::int64_t value) { return whole_number(value, text_kind::plain); }

std::string ruin_text(const bankroll_floor& floor) {
    return "after series " + floor.series_number + ", capital " + amount(floor.capital) + "; line " +
           std::to_string(floor.line) + " of the program's output is the first after it";
}

}  // namespace

std::vector<summary_row> bankroll_rows(const bankroll_floor& floor, const capital_extremes& extremes) {
    std::string rule;
    if (floor.rule == bankroll_rule::cover) {
        rule = ", each series begun only while " + amount(floor.bankroll) +
               " + capital >= " + amount(covered_series_cost) + ",";
    }
    std::vector<summary_row> rows{{"bankroll", amount(floor.bankroll) + " units" + rule + " ruined at a capital of " +
                                                   amount(floor.level) + " or lower"}};
    switch (floor.place) {
        case ruin_place::in_input:
            rows.push_back({"ruin", ruin_text(floor)});
            break;
        case ruin_place::before_input:
            rows.push_back({"ruin", "before the lines read: " + ruin_text(floor)});
            break;
        case ruin_place::after_input: {
            const capital_at& lowest = extremes.lowest();
            rows.push_back({"bankroll lasted", "the lines read: at their lowest capital, " + amount(lowest.capital) +
                                                   " at line " + std::to_string(lowest.stream_line) + ", " +
                                                   amount(lowest.capital - floor.level) + " units above its ruin"});
            rows.push_back({"ruin", "beyond the lines read, " + ruin_text(floor)});
            break;
        }
        case ruin_place::never:
            rows.push_back({"bankroll lasted", "for ever: the capital never falls to " + amount(floor.level)});
            break;
    }
    return rows;
}

}  // namespace plot_capital
