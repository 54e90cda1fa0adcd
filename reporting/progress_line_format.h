#pragma once

#include <cstddef>
#include <cstdint>

#include "reporting/progress_line.h"

namespace martingale {

// The longest decimal form of a signed 32-bit number: "-2147483648".
inline constexpr std::size_t max_number_size = 11;

// The longest progress line, its newline included: every number at its longest.
inline constexpr std::size_t max_progress_line_size = series_number_label.size() + wins_label.size() +
                                                      losses_label.size() + capital_label.size() + 4 * max_number_size +
                                                      1;

// format_progress_line's work, out of line. The four numbers are handed over one by one,
// in registers: a struct given to a call that is not inlined goes through memory, and
// that made every line a quarter slower.
char* format_progress_numbers(char* out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                              std::int32_t capital);

// Writes the progress line's characters from `out` on, the same characters that
// insert_progress_line inserts into a stream in the classic locale, and returns the
// end of what it wrote. There must be room for max_progress_line_size characters.
inline char* format_progress_line(char* out, const progress_line& line) {
    return format_progress_numbers(out, line.series_number, line.wins, line.losses, line.capital);
}

}  // namespace martingale
