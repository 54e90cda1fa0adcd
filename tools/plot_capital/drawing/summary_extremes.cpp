#include "plot_capital/drawing/summary_extremes.h"

#include <string>

#include "plot_capital/drawing/number_form.h"

namespace plot_capital {

namespace {

std::string amount(std::int64_t value) { return whole_number(value, text_kind::plain); }

std::string at_line(const capital_at& at) { return amount(at.capital) + " at line " + std::to_string(at.stream_line); }

}  // namespace

std::vector<summary_row> extremes_rows(const capital_extremes& extremes) {
    std::vector<summary_row> rows{{"lowest capital", at_line(extremes.lowest())},
                                  {"highest capital", at_line(extremes.highest())}};
    if (extremes.largest_fall() == 0) {
        rows.push_back({"largest drawdown", "0: the capital never fell below an earlier high"});
    } else {
        rows.push_back({"largest drawdown", amount(extremes.largest_fall()) + ", from " +
                                                at_line(extremes.fall_from()) + " to " + at_line(extremes.fall_to())});
    }
    return rows;
}

}  // namespace plot_capital
