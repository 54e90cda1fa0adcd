/*
 * Builds a progress line by chaining four label-and-number writes, each starting where the one
 * before ended, then adds the newline.
 */
#include "reporting/progress_line_format.h"

namespace martingale {

namespace {

// Writes `label` and `value` from `out` on, at the number's own length.
template <const std::string_view& label>
char* put_label_and_whole_number(char* out, std::int32_t value) {
    // The length leaves out the sign: -45 has magnitude 45 and length 2.
    return put_label_and_number<label>(out, value, decimal_length(magnitude_of(value)));
}

}  // namespace

char* format_progress_numbers(char* out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                              std::int32_t capital) {
    out = put_label_and_whole_number<series_number_label>(out, series_number);
    out = put_label_and_whole_number<wins_label>(out, wins);
    out = put_label_and_whole_number<losses_label>(out, losses);
    out = put_label_and_whole_number<capital_label>(out, capital);
    *out = '\n';
    // One past the newline, so subtracting the start gives the line's size; no terminating null is
    // written.
    return out + 1;
}

}  // namespace martingale
