#pragma once

#include <cstddef>

#include "reporting/progress_line.h"

namespace martingale {

// The longest decimal form of a signed 32-bit number: "-2147483648".
inline constexpr std::size_t max_number_size = 11;

// The longest progress line, its newline included: every number at its longest.
inline constexpr std::size_t max_progress_line_size = series_number_label.size() + wins_label.size() +
                                                      losses_label.size() + capital_label.size() + 4 * max_number_size +
                                                      1;

// Writes the progress line's characters from `out` on, the same characters that
// insert_progress_line inserts into a stream in the classic locale, and returns the
// end of what it wrote. There must be room for max_progress_line_size characters.
char* format_progress_line(char* out, const progress_line& line);

}  // namespace martingale
