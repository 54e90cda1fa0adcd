#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reporting/progress_line.h"
#include "reporting/progress_line_format.h"

namespace martingale {

// The characters of the latest progress line, kept from one line to the next so that a
// new line only changes the digits that differ, as an odometer turns: the series number
// grows by 10,000 a line and the counters by small amounts, so most lines rewrite the
// last eight digits of each number where they stand (for a number of fewer digits, the
// whole number, and the label that its leading zeros went over). Only the rare number
// whose ninth or tenth digit changes is written anew in its place, and only a number
// that changes its sign or its number of digits moves what follows it: then it and the
// numbers after it are written anew. The characters are always those that
// insert_progress_line inserts for the line.
class progress_line_odometer {
public:
    // Starts at the line of four zeros.
    progress_line_odometer();

    // Turns the text to `line`'s characters and returns their number.
    std::size_t update(const progress_line& line) {
        return update_numbers(line.series_number, line.wins, line.losses, line.capital);
    }

    // The line's characters: text().size() of them, in storage that holds
    // max_progress_line_size characters, so that a copy of fixed size may take them.
    std::string_view text() const { return {text_.data(), size_}; }
    const char* data() const { return text_.data(); }

    // Where one number of the line stands: the end of its digits in the text and how
    // many digits it has; its sign, as a mask of all ones when negative; the values of
    // the same sign and length, first_value to first_value + value_span in 32-bit
    // arithmetic; and its magnitude with its last eight digits taken away (a multiple
    // of 10^8).
    struct number_place {
        std::uint32_t end = 0;
        std::uint32_t length = 0;
        std::uint32_t sign_mask = 0;
        std::uint32_t first_value = 0;
        std::uint32_t value_span = 0;
        std::uint32_t above_eight = 0;
    };

private:
    // update's work, out of line, with the four numbers in registers (see
    // format_progress_numbers).
    std::size_t update_numbers(std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                               std::int32_t capital);
    // Writes the numbers from number `first` (0 to 3) on anew, each after its label, and
    // the newline; those before it stay as they are.
    void format_from(std::size_t first, const progress_line& line);

    std::array<char, max_progress_line_size> text_{};
    std::array<number_place, 4> places_{};
    std::size_t size_ = 0;
};

}  // namespace martingale
