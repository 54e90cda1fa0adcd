#pragma once

#include <cstdint>
#include <string_view>

#include "reporting/labelled_number.h"
#include "reporting/vocabulary/progress_line.h"

namespace martingale {

// Writes `label` and `value` from `out` on, at the number's own length.
template <const std::string_view& label>
char* put_label_and_whole_number(char* out, std::int32_t value) {
    return put_label_and_number<label>(out, value, decimal_length(magnitude_of(value)));
}

// Writes the progress line's characters from `out` on afresh, its four labelled numbers
// one after another with nothing kept from the line before: the odometer's work without
// its template, which the benchmark times beside it. They are the characters that
// insert_progress_line inserts into a stream in the classic locale. Returns the end of
// what it wrote; there must be room for max_progress_line_size characters.
inline char* put_progress_line_afresh(char* out, const progress_line& line) {
    out = put_label_and_whole_number<series_number_label>(out, line.series_number);
    out = put_label_and_whole_number<wins_label>(out, line.wins);
    out = put_label_and_whole_number<losses_label>(out, line.losses);
    out = put_label_and_whole_number<capital_label>(out, line.capital);
    *out = '\n';
    return out + 1;
}

}  // namespace martingale
