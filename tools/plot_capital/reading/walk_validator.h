#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "plot_capital/reading/progress_line_parser.h"
#include "plot_capital/reading/walk_point.h"

namespace plot_capital {

// Checks that each line follows the one before as the program's next line would, or in a
// sample of every `every`-th line, as the program's line `every` lines on would, and unwraps
// its counters. The program's counters wrap modulo 2^32, so the series number is checked
// against its place in the stream, and the lost series are unwrapped by their steps taken
// modulo 2^32, the first from the generator's exact rate over a period. A line whose counters
// do not agree (wins + losses = series number + 1, capital = wins - 1023 * losses, both modulo
// 2^32, as many lost series since the line before as this generator can show over the series
// between them, see stride_losses), or a line whose lost series this generator never shows
// at its place (period_bounds.h), is not a line of the program. A made-up walk that keeps these rules
// passes: only the lines themselves are checked.
class walk_validator {
public:
    // `first_stream_line` is the line of the program's output that the input begins with, and
    // each line after it is the program's line `every` lines on.
    explicit walk_validator(std::int64_t first_stream_line = 1, std::int64_t every = 1);

    // Checks `line`, parsed from `text`, the input's line `input_line`. Throws chart_error
    // naming the line and showing its text when it is not the next line of the walk.
    walk_point accept(const progress_line& line, std::string_view text, std::uint64_t input_line);

private:
    std::int64_t next_stream_line_;
    std::int64_t every_;
    std::optional<walk_point> previous_;
};

}  // namespace plot_capital
