#pragma once

// A label and the signed number after it, the piece that a progress line has four of,
// written in place, and the longest line that four of them make.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "reporting/decimal_digits.h"
#include "reporting/vocabulary/progress_line.h"

namespace martingale {

// The longest decimal form of a signed 32-bit number: "-2147483648".
inline constexpr std::size_t max_number_size = max_digits + 1;

// The longest progress line, its newline included: every number at its longest.
inline constexpr std::size_t max_progress_line_size = series_number_label.size() + wins_label.size() +
                                                      losses_label.size() + capital_label.size() + 4 * max_number_size +
                                                      1;

// The magnitude of a signed 32-bit number, that of -2147483648 included.
inline std::uint32_t magnitude_of(std::int32_t value) {
    return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

// Writes `label`, then `value` in plain decimal: a "-" when negative, then its
// `length` digits (decimal_length of its magnitude). Returns the end of the number.
//
// The digits go first, as all ten of them ending where the number ends; the leading
// zeros among them land on the place of the sign and the label, which are written over
// them next. That takes no loop and no digit-by-digit division, and writes nothing
// before `out` or after the number. The label is a template argument so that its
// length is known when the code is compiled.
template <const std::string_view& label>
char* put_label_and_number(char* out, std::int32_t value, std::size_t length) {
    static_assert(label.size() >= max_digits - 1, "the label takes the leading zeros of a one-digit number");
    const bool negative = value < 0;
    char* const digits = out + label.size() + (negative ? 1 : 0);
    char* const end = digits + length;
    put_ten_digits(end - max_digits, magnitude_of(value));
    std::memcpy(out, label.data(), label.size());
    if (negative) {
        digits[-1] = '-';
    }
    return end;
}

}  // namespace martingale
