#include "plot_capital/drawing/summary_rows.h"

#include <algorithm>

namespace plot_capital {

namespace {

constexpr std::size_t narrowest_label_column = 16;

}  // namespace

std::string rows_text(const std::vector<summary_row>& rows) {
    std::size_t width = narrowest_label_column;
    for (const summary_row& row : rows) {
        width = std::max(width, row.label.size());
    }
    std::string text;
    for (const summary_row& row : rows) {
        text += row.label + std::string(width + 1 - row.label.size(), ' ') + row.value + "\n";
    }
    return text;
}

}  // namespace plot_capital
