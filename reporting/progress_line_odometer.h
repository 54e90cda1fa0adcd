#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "reporting/eight_digits_four_times.h"
#include "reporting/labelled_number.h"
#include "reporting/vocabulary/progress_line.h"

namespace martingale {

// Writes progress lines as an odometer turns: the series number grows by 10,000 a line
// and the counters by small amounts, so from one line to the next most lines change only
// the last eight digits of each number. The odometer keeps the characters of the latest
// line as a template, in which everything but those last eight digits is right; the
// usual line is the template copied whole, in one copy of fixed size, with each number's
// last eight characters stored over it where they stand (for a number of fewer digits,
// blended with the template's sign and label before it). Only the rare line on which a
// number changes a digit above its last eight, its sign or its number of digits turns
// the template first: a number whose sign or length changes moves what follows it, so
// then it and the numbers after it are written anew.
class progress_line_odometer {
public:
    // How many characters put() writes, the line's first: the longest line, rounded
    // up to whole 16-byte pieces.
    static constexpr std::size_t written_size = (max_progress_line_size + 15) / 16 * 16;

    // Starts at the line of four zeros.
    progress_line_odometer();

    // Writes `line`'s characters, the ones insert_progress_line inserts, from `out` on,
    // and returns their number. It writes written_size characters there: what follows
    // the line is left over from the template.
    std::size_t put(char* out, const progress_line& line) {
        std::memcpy(out, text_.data(), written_size);
        if (put_last_eight_four_times(out, last_eight_, line.series_number, line.wins, line.losses, line.capital)) {
            return size_;
        }
        return put_turned(out, line.series_number, line.wins, line.losses, line.capital);
    }

    // Writes the characters of `first` and, right after them, of `second`, as put()
    // writes one line and then the other, and returns their number. It writes up to
    // max_progress_line_size + written_size characters. Two lines of the usual kind
    // take the places of their last eight digits once.
    std::size_t put_two(char* out, const progress_line& first, const progress_line& second) {
        // The template's size first, since the lines written might hold the odometer's
        // own bytes as far as the compiler knows.
        const std::size_t size = size_;
        std::memcpy(out, text_.data(), written_size);
        std::memcpy(out + size, text_.data(), written_size);
        if (put_last_eight_of_two_lines(out, out + size, last_eight_,
                                        {first.series_number, first.wins, first.losses, first.capital},
                                        {second.series_number, second.wins, second.losses, second.capital})) {
            return 2 * size;
        }
        const std::size_t first_size = put(out, first);
        return first_size + put(out + first_size, second);
    }

    // Where one number stands in the template: the end of its digits and how many
    // digits it has; its sign, as a mask of all ones when negative; the values of the
    // same sign and length, first_value to first_value + value_span in 32-bit
    // arithmetic.
    struct number_place {
        std::uint32_t end = 0;
        std::uint32_t length = 0;
        std::uint32_t sign_mask = 0;
        std::uint32_t first_value = 0;
        std::uint32_t value_span = 0;
    };

private:
    // The rare line: turns the template to the line's characters, all of them, and
    // copies it whole to `out`. Out of line, with the four numbers in registers.
    std::size_t put_turned(char* out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                           std::int32_t capital);
    // Writes the numbers from number `first` (0 to 3) on anew, each after its label, and
    // the newline; those before it stay as they are.
    void format_from(std::size_t first, const progress_line& line);
    // Works out last_eight_ for number `i` (0 to 3) of the template, which holds `value`.
    void note_last_eight(std::size_t i, std::int32_t value);

    std::array<char, written_size> text_{};
    std::array<number_place, 4> places_{};
    last_eight_places last_eight_{};
    std::size_t size_ = 0;
};

}  // namespace martingale
