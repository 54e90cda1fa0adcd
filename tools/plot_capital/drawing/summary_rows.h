#pragma once

#include <string>
#include <vector>

namespace plot_capital {

// One line of the summary: what it gives and the figures.
struct summary_row {
    std::string label;
    std::string value;

    friend bool operator==(const summary_row&, const summary_row&) = default;
};

// The rows as aligned lines, every value starting in the same column, one past the longest
// label and never before column 17: "lines read       40 (lines 1 to 40 ...)".
std::string rows_text(const std::vector<summary_row>& rows);

}  // namespace plot_capital
