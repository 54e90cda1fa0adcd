#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "plot_capital/reading/progress_line_parser.h"
#include "plot_capital/reading/walk_constants.h"
#include "reporting/vocabulary/progress_line.h"

namespace plot_capital {

// What the program prints at line k of its output after `losses` lost series in all:
// every counter wrapped to 32 bits, as the program's are.
inline progress_line printed_at(std::int64_t k, std::int64_t losses) {
    const auto low_bits = [](std::int64_t count) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(count)));
    };
    const std::int64_t series_number = 10000 * k;
    const std::int64_t wins = series_number + 1 - losses;
    return {low_bits(series_number), low_bits(wins), low_bits(losses), low_bits(wins - 1023 * losses)};
}

// The lost series at this generator's rate by line k of the program's output, as a made-up
// walk that the tool takes for the program's may have them: the period's rate over the
// series played.
inline std::int64_t losses_at_rate(std::int64_t k) { return period_rate_losses(10000 * k + 1); }

// The line as the program prints it, without its newline.
inline std::string line_text(const progress_line& line) {
    std::ostringstream out;
    martingale::insert_progress_line(out, line);
    std::string text = std::move(out).str();
    text.pop_back();
    return text;
}

}  // namespace plot_capital
