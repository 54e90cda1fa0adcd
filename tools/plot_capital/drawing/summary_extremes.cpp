#include "plot_capital/drawing/summary_extremes.h"

#include "plot_capital/drawing/number_form.h"

namespace plot_capital {

namespace {

std::string amount(std::int64_t value) { return exact_number(value, text_kind::plain); }

std::string at_line(const capital_at& at) { return amount(at.capital) + " at line " + std::to_string(at.stream_line); }

}  // namespace

std::string extremes_text(const capital_extremes& extremes) {
    std::string text = "lowest capital   " + at_line(extremes.lowest()) + "\n" + "highest capital  " +
                       at_line(extremes.highest()) + "\n" + "largest drawdown ";
    if (extremes.largest_fall() == 0) {
        return text + "0: the capital never fell below an earlier high\n";
    }
    return text + amount(extremes.largest_fall()) + ", from " + at_line(extremes.fall_from()) + " to " +
           at_line(extremes.fall_to()) + "\n";
}

}  // namespace plot_capital
