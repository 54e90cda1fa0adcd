#include "plot_capital/drawing/stride_summary.h"

#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

std::string with_stride(std::string text, std::int64_t every) {
    if (every == 1) {
        return text;
    }
    const std::string line =
        "stride           every " + std::to_string(every) + ordinal_suffix(static_cast<std::uint64_t>(every)) +
        " line of the program's output: " + std::to_string(every * report_interval) + " series apart\n";
    const std::size_t first_end = text.find('\n');
    text.insert(first_end == std::string::npos ? text.size() : first_end + 1, line);
    return text;
}

}  // namespace plot_capital
